#include "frame_socket_impl.h"

namespace viewer {

namespace net = boost::asio;
using tcp = net::ip::tcp;

FrameSocket::FrameSocket(tcp::socket &&socket) : impl_(std::make_shared<Impl>(std::move(socket))) {
    // The stream's own timeouts replace the TCP stream's.
    beast::get_lowest_layer(impl_->ws).expires_never();
    websocket::stream_base::timeout timeout =
        websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.handshake_timeout = std::chrono::seconds(10);
    timeout.idle_timeout = std::chrono::seconds(30);
    timeout.keep_alive_pings = true;
    impl_->ws.set_option(timeout);
    impl_->ws.binary(true);
}

FrameSocket::~FrameSocket() = default;

void FrameSocket::write(std::shared_ptr<const std::string> message, Done done) {
    const net::const_buffer bytes(message->data(), message->size());
    impl_->ws.async_write(bytes,
                          [impl = impl_, message = std::move(message),
                           done = std::move(done)](beast::error_code ec, size_t) { done(!ec); });
}

void FrameSocket::discardIncoming(size_t maxMessage, std::function<void()> ended) {
    impl_->ws.read_message_max(maxMessage);
    impl_->readLoop(std::move(ended));
}

void FrameSocket::close() {
    impl_->ws.async_close(websocket::close_code::going_away, [impl = impl_](beast::error_code) {});
}

void FrameSocket::abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(impl_->ws).socket().close(ignored);
}

} // namespace viewer
