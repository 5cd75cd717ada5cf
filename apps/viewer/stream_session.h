// One frame stream: the newest frame goes out as soon as the last one has,
// so a slow client skips frames; a client that takes none stalls, gives its
// place to a new stream and is closed.
#pragma once

#include "frame_socket.h"
#include "server_state.h"

namespace viewer {

// A stream whose frame has not gone out for this long (or whose handshake is
// not done) is not being read: it gives its place to a new stream...
constexpr auto kStalledStream = std::chrono::seconds(1);
// ... and it is closed once it has stalled this long.
constexpr auto kStreamWriteTimeout = std::chrono::seconds(10);

class StreamSession : public std::enable_shared_from_this<StreamSession>, Counted {
  public:
    StreamSession(boost::asio::ip::tcp::socket &&socket, std::shared_ptr<Server::State> state);
    // Answers the upgrade request and sends the latest frame.
    void start(const Request &request);
    // The newest frame replaces any that has not gone out yet.
    void offer(std::shared_ptr<const Frame> frame);
    // How long a frame (or the handshake) has waited to go out; 0 when none waits.
    SteadyClock::duration stalledFor(SteadyClock::time_point now) const;
    // Says goodbye after the frame in flight.
    void close();
    // Closes the socket now: a frame that does not go out holds up a goodbye.
    void drop();

  private:
    void end();
    void writeNext();

    FrameSocket socket_;
    std::shared_ptr<const Frame> latest_, sent_;
    SteadyClock::time_point waitingSince_; // of the frame in flight, or the handshake
    bool writing_ = false;
    bool open_ = false;
    bool ended_ = false;
};

} // namespace viewer
