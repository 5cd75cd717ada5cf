// The HTTP and WebSocket server (Boost.Beast on one I/O thread). Each stream
// client holds at most one frame in flight and is offered only the newest
// one: a slow client skips frames, and acquisition never waits for it.
//
// Clients that hold the server without using it give way to the page's
// user: it holds 1024 connections, and at that limit a new one closes the one
// that has waited longest for its request to come whole (15 s at most; each
// new one then closes another, so a crowd of renewed connections beyond the
// limit keeps the I/O thread busy, which the 1024 keep for rare); at the limit of
// streams a new one closes a stream whose frame has not gone out for a second
// (streams stalled for 10 s are closed anyway). The records' CSV is made by a
// thread of its own, once per record, at most 20 a second (503 beyond).
// Refusals that a loop repeats as fast as they come go out 250 ms late.
#pragma once

#include "request_handler.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace viewer {

struct ServerLimits {
    size_t maxStreams = 64;
    size_t maxConnections = 1024; // HTTP and stream connections together
    size_t maxBody = 64 * 1024;   // bytes of a request body
    size_t maxHeaderBytes = 8192;
    size_t maxHeaderFields = 64;
};

class Server {
  public:
    Server(boost::asio::io_context &io, const std::string &address, uint16_t port,
           const ServerLimits &limits, SettingsStore &store, FrameHub &hub);
    ~Server();
    // Starts listening; false with the reason.
    bool start(std::string &error);
    // The port it listens on (the one the system chose for port 0).
    uint16_t port() const;
    // Closes the listener and every connection.
    void stop();

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::string address_;
    uint16_t requestedPort_ = 0;
};

} // namespace viewer
