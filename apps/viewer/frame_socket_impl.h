// What a FrameSocket holds: Beast's WebSocket stream. Internal to
// frame_socket.cpp and frame_socket_accept.cpp, which share the socket's
// templates between them so that they compile side by side.
#pragma once

#include "frame_socket.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace viewer {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

struct FrameSocket::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(boost::asio::ip::tcp::socket &&socket)
        : ws(beast::tcp_stream(std::move(socket))) {}

    void readLoop(std::function<void()> ended) {
        ws.async_read(incoming, [self = shared_from_this(),
                                 ended = std::move(ended)](beast::error_code ec, size_t) mutable {
            if (ec) return ended();
            self->incoming.consume(self->incoming.size());
            self->readLoop(std::move(ended));
        });
    }

    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer incoming;
};

} // namespace viewer
