// The server's side of one WebSocket that carries frames to a page: the
// handshake, binary messages out, whatever comes in read and dropped. What to
// send and when to give up on a client is the server's. Beast's WebSocket
// templates are instantiated in frame_socket.cpp alone.
#pragma once

#include "request_handler.h"

#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <string>

namespace viewer {

class FrameSocket {
  public:
    explicit FrameSocket(boost::asio::ip::tcp::socket &&socket);
    ~FrameSocket();
    FrameSocket(const FrameSocket &) = delete;
    FrameSocket &operator=(const FrameSocket &) = delete;

    // Callbacks run on the I/O thread.
    using Done = std::function<void(bool ok)>;
    // Answers the upgrade request; a handshake not done in 10 s fails.
    void accept(const Request &upgrade, Done done);
    // Sends `message` (kept alive by the caller until `done`) as one binary message.
    void write(std::shared_ptr<const std::string> message, Done done);
    // Reads and drops incoming messages of up to `maxMessage` bytes until the
    // peer closes, errs, sends a larger one, or is silent for 30 s (the
    // peer is pinged after 15 s). Then runs `ended`.
    void discardIncoming(size_t maxMessage, std::function<void()> ended);
    // Says goodbye (going away) after any write in flight.
    void close();
    // Closes the socket now; pending operations fail.
    void abort();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_; // shared with the pending operations
};

} // namespace viewer
