// What the server's sessions share, on the I/O thread: the limits, the
// request handler, the sessions alive and the thread that makes costly
// replies. Internal to server.cpp, http_session.cpp and stream_session.cpp.
#pragma once

#include "server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace viewer {

using SteadyClock = std::chrono::steady_clock;

class StreamSession;
class HttpSession;

constexpr size_t kMaxQueuedExports = 4; // costly replies made or waiting; 503 beyond

struct Server::State {
    State(boost::asio::io_context &io, const ServerLimits &limits, SettingsStore &store,
          FrameHub &hub)
        : io(io), acceptor(io), sweep(io), limits(limits), store(store), hub(hub) {}

    size_t liveStreams(); // frame streams open now
    // Closes the stream that has stalled longest, if one has stalled long
    // enough to give its place; true when it did.
    bool dropStalledStream();
    // Closes the connection that has waited longest for a request to come
    // whole, if one is waiting; true when it did.
    bool dropWaitingConnection();
    // Whether a costly reply may be made now; it is counted when it may.
    bool takeExportCredit();

    boost::asio::io_context &io;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer sweep; // closes the streams that stall too long
    ServerLimits limits;
    SettingsStore &store;
    FrameHub &hub;
    std::optional<HostPolicy> policy;
    std::optional<RequestHandler> handler;
    std::vector<std::weak_ptr<StreamSession>> streams;
    std::vector<std::weak_ptr<HttpSession>> requests;
    size_t connections = 0;
    bool stopped = false;
    // Costly replies (the records as CSV) are made here, one at a time, so
    // that the I/O thread goes on serving the streams meanwhile.
    boost::asio::thread_pool exports{1};
    size_t queuedExports = 0;
    double exportCredit = kMaxQueuedExports; // exports allowed now, refilled with time
    SteadyClock::time_point exportCreditAt = SteadyClock::now();
};

// Counts a connection for as long as it lives.
class Counted {
  public:
    explicit Counted(std::shared_ptr<Server::State> state) : state_(std::move(state)) {
        ++state_->connections;
    }
    ~Counted() { --state_->connections; }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;

  protected:
    std::shared_ptr<Server::State> state_;
};

// The sessions alive now; those that have ended drop out of `all`.
template <typename T> std::vector<std::shared_ptr<T>> live(std::vector<std::weak_ptr<T>> &all) {
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const std::weak_ptr<T> &w) { return w.expired(); }),
              all.end());
    std::vector<std::shared_ptr<T>> alive;
    for (const auto &w : all)
        if (auto s = w.lock()) alive.push_back(std::move(s));
    return alive;
}

} // namespace viewer
