#include "server.h"

#include "frame_socket.h"
#include "http_connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace viewer {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr auto kRequestTimeout = std::chrono::seconds(15); // a whole request, or the wait for one
constexpr size_t kMaxQueuedExports = 4;      // costly replies made or waiting; 503 beyond
constexpr size_t kMaxIncomingMessage = 4096; // the page sends nothing on a stream
// A stream whose frame has not gone out for this long (or whose handshake is
// not done) is not being read: it gives its place to a new stream.
constexpr auto kStalledStream = std::chrono::seconds(1);
// ... and it is closed once it has stalled this long.
constexpr auto kStreamWriteTimeout = std::chrono::seconds(10);
constexpr auto kSweepPeriod = std::chrono::seconds(1);
// Frames the kernel holds for a client that does not read: a few.
constexpr int kStreamSendBuffer = 256 * 1024;
constexpr char kBusyReply[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

class StreamSession;
class HttpSession;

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

} // namespace

struct Server::State {
    State(net::io_context &io, const ServerLimits &limits, SettingsStore &store, FrameHub &hub)
        : io(io), acceptor(io), sweep(io), limits(limits), store(store), hub(hub) {}

    size_t liveStreams(); // frame streams open now
    // Closes the stream that has stalled longest, if one has stalled for
    // kStalledStream; true when it did.
    bool dropStalledStream();
    // Closes the connection that has waited longest for a request to come
    // whole, if one is waiting; true when it did.
    bool dropWaitingConnection();

    net::io_context &io;
    tcp::acceptor acceptor;
    net::steady_timer sweep; // closes the streams that stall too long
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
    net::thread_pool exports{1};
    size_t queuedExports = 0;
};

namespace {

using State = Server::State;

// Counts a connection for as long as it lives.
class Counted {
  public:
    explicit Counted(std::shared_ptr<State> state) : state_(std::move(state)) {
        ++state_->connections;
    }
    ~Counted() { --state_->connections; }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;

  protected:
    std::shared_ptr<State> state_;
};

class StreamSession : public std::enable_shared_from_this<StreamSession>, Counted {
  public:
    StreamSession(tcp::socket &&socket, std::shared_ptr<State> state)
        : Counted(std::move(state)), socket_(limitSendBuffer(std::move(socket))),
          waitingSince_(SteadyClock::now()) {}

    void start(const Request &request) {
        socket_.accept(request, [self = shared_from_this()](bool ok) {
            if (!ok) return self->end();
            self->open_ = true;
            self->waitingSince_ = SteadyClock::now();
            self->socket_.discardIncoming(kMaxIncomingMessage, [self] { self->end(); });
            self->offer(self->state_->hub.latest());
        });
    }

    // The newest frame replaces any that has not gone out yet.
    void offer(std::shared_ptr<const Frame> frame) {
        if (!frame || !open_) return;
        latest_ = std::move(frame);
        if (!writing_) writeNext();
    }

    // How long a frame (or the handshake) has waited to go out; 0 when none waits.
    SteadyClock::duration stalledFor(SteadyClock::time_point now) const {
        if (ended_ || (open_ && !writing_)) return SteadyClock::duration::zero();
        return now - waitingSince_;
    }

    void close() {
        if (!open_) return;
        open_ = false;
        socket_.close();
    }

    // Closes the socket now: a write that does not go out holds up a close.
    void drop() {
        end();
        socket_.abort();
    }

  private:
    static tcp::socket limitSendBuffer(tcp::socket &&socket) {
        boost::system::error_code ignored;
        socket.set_option(net::socket_base::send_buffer_size(kStreamSendBuffer), ignored);
        return std::move(socket);
    }

    void end() {
        open_ = false;
        ended_ = true;
    }

    void writeNext() {
        if (!open_ || !latest_ || latest_ == sent_) return;
        sent_ = latest_;
        writing_ = true;
        waitingSince_ = SteadyClock::now();
        socket_.write(std::shared_ptr<const std::string>(sent_, &sent_->message),
                      [self = shared_from_this()](bool ok) {
                          self->writing_ = false;
                          if (!ok) return self->end();
                          self->writeNext();
                      });
    }

    FrameSocket socket_;
    std::shared_ptr<const Frame> latest_, sent_;
    SteadyClock::time_point waitingSince_; // of the frame in flight, or the handshake
    bool writing_ = false;
    bool open_ = false;
    bool ended_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession>, Counted {
  public:
    HttpSession(tcp::socket &&socket, std::shared_ptr<State> state)
        : Counted(std::move(state)), connection_(std::move(socket)) {}

    void read() {
        const RequestLimits limits{state_->limits.maxHeaderBytes, state_->limits.maxBody,
                                   kRequestTimeout};
        waiting_ = true;
        waitingSince_ = SteadyClock::now();
        connection_.read(limits, [self = shared_from_this()](ReadResult result, Request &&r) {
            self->waiting_ = false;
            self->onRead(result, std::move(r));
        });
    }

    // Since when the connection has waited for its next request to come
    // whole; nothing while a request is being answered.
    std::optional<SteadyClock::time_point> waitingSince() const {
        if (!waiting_) return std::nullopt;
        return waitingSince_;
    }

    void drop() {
        waiting_ = false;
        connection_.abort();
    }

  private:
    void onRead(ReadResult result, Request &&request) {
        if (result == ReadResult::BodyTooLarge)
            return refuse(http::status::payload_too_large, "the body is too large");
        if (result == ReadResult::HeaderTooLarge)
            return refuse(http::status::request_header_fields_too_large, "the header is too large");
        if (result == ReadResult::Closed || state_->stopped) return connection_.shutdownSend();
        if (result == ReadResult::Malformed)
            return refuse(http::status::bad_request, "malformed request");
        if (static_cast<size_t>(std::distance(request.begin(), request.end())) >
            state_->limits.maxHeaderFields)
            return refuse(http::status::request_header_fields_too_large, "too many header fields");
        if (boost::beast::websocket::is_upgrade(request) &&
            state_->liveStreams() >= state_->limits.maxStreams)
            state_->dropStalledStream();
        Reply reply = state_->handler->handle(request, state_->liveStreams());
        if (reply.deferred) return defer(request, std::move(reply.deferred));
        if (!reply.upgrade) return write(std::move(reply.response));
        auto session = std::make_shared<StreamSession>(connection_.release(), state_);
        state_->streams.push_back(session);
        session->start(request);
    }

    void defer(const Request &request, std::function<Response()> job) {
        if (state_->queuedExports >= kMaxQueuedExports)
            return write(errorResponse(request, http::status::service_unavailable,
                                       "busy with other exports: ask again"));
        ++state_->queuedExports;
        net::post(state_->exports, [self = shared_from_this(), job = std::move(job)] {
            Response r = job();
            net::post(self->state_->io, [self, r = std::move(r)]() mutable {
                --self->state_->queuedExports;
                self->write(std::move(r));
            });
        });
    }

    void refuse(http::status status, const std::string &message) {
        Request none;
        none.version(11);
        Response r = errorResponse(none, status, message);
        r.keep_alive(false);
        write(std::move(r));
    }

    void write(Response &&response) {
        const bool again = response.keep_alive();
        connection_.write(std::move(response), kRequestTimeout,
                          [self = shared_from_this(), again](bool ok) {
                              if (!ok || !again || self->state_->stopped)
                                  return self->connection_.shutdownSend();
                              self->read();
                          });
    }

    HttpConnection connection_;
    SteadyClock::time_point waitingSince_;
    bool waiting_ = false;
};

} // namespace

size_t State::liveStreams() { return live(streams).size(); }

bool State::dropStalledStream() {
    const auto now = SteadyClock::now();
    std::shared_ptr<StreamSession> worst;
    for (const auto &s : live(streams))
        if (s->stalledFor(now) >= kStalledStream &&
            (!worst || s->stalledFor(now) > worst->stalledFor(now)))
            worst = s;
    if (!worst) return false;
    worst->drop();
    streams.erase(
        std::remove_if(streams.begin(), streams.end(),
                       [&](const std::weak_ptr<StreamSession> &w) { return w.lock() == worst; }),
        streams.end());
    return true;
}

bool State::dropWaitingConnection() {
    std::shared_ptr<HttpSession> oldest;
    for (const auto &s : live(requests))
        if (s->waitingSince() && (!oldest || *s->waitingSince() < *oldest->waitingSince()))
            oldest = s;
    if (!oldest) return false;
    oldest->drop();
    return true;
}

namespace {

void refuseBusy(tcp::socket &&socket) {
    auto s = std::make_shared<tcp::socket>(std::move(socket));
    net::async_write(*s, net::buffer(kBusyReply, sizeof kBusyReply - 1),
                     [s](boost::system::error_code, size_t) {
                         boost::system::error_code ignored;
                         s->shutdown(tcp::socket::shutdown_both, ignored);
                     });
}

// At the limit of connections a new one takes the place of the one that has
// waited longest for a request: idle or trickling connections cannot keep
// the page from its user.
void acceptLoop(std::shared_ptr<State> state) {
    state->acceptor.async_accept(state->io, [state](boost::system::error_code ec,
                                                    tcp::socket socket) {
        if (ec || state->stopped) {
            if (!state->stopped) acceptLoop(state);
            return;
        }
        if (state->connections >= state->limits.maxConnections && !state->dropWaitingConnection()) {
            refuseBusy(std::move(socket));
        } else {
            auto session = std::make_shared<HttpSession>(std::move(socket), state);
            state->requests.push_back(session);
            session->read();
        }
        acceptLoop(state);
    });
}

// Streams that have not taken a frame for kStreamWriteTimeout are closed.
void sweepLoop(std::shared_ptr<State> state) {
    state->sweep.expires_after(kSweepPeriod);
    state->sweep.async_wait([state](boost::system::error_code ec) {
        if (ec || state->stopped) return;
        const auto now = SteadyClock::now();
        for (const auto &s : live(state->streams))
            if (s->stalledFor(now) >= kStreamWriteTimeout) s->drop();
        sweepLoop(state);
    });
}

} // namespace

Server::Server(net::io_context &io, const std::string &address, uint16_t port,
               const ServerLimits &limits, SettingsStore &store, FrameHub &hub)
    : state_(std::make_shared<State>(io, limits, store, hub)) {
    address_ = address;
    requestedPort_ = port;
}

Server::~Server() {
    // No export may end while the state it uses goes.
    state_->exports.stop();
    state_->exports.join();
}

bool Server::start(std::string &error) {
    boost::system::error_code ec;
    const auto address = net::ip::make_address(address_, ec);
    if (ec) {
        error = "not an address: " + address_;
        return false;
    }
    const tcp::endpoint endpoint(address, requestedPort_);
    tcp::acceptor &a = state_->acceptor;
    if (a.open(endpoint.protocol(), ec) ||
        a.set_option(net::socket_base::reuse_address(true), ec) || a.bind(endpoint, ec) ||
        a.listen(net::socket_base::max_listen_connections, ec)) {
        error = "cannot listen on " + address_ + ":" + std::to_string(requestedPort_) + ": " +
                ec.message();
        return false;
    }
    state_->policy.emplace(address_, port());
    state_->handler.emplace(*state_->policy, state_->store, state_->hub, state_->limits.maxStreams);
    std::weak_ptr<State> weak = state_;
    state_->hub.listen([weak](std::shared_ptr<const Frame> frame) {
        const auto state = weak.lock();
        if (!state) return;
        net::post(state->io, [state, frame = std::move(frame)] {
            for (const auto &s : live(state->streams))
                s->offer(frame);
        });
    });
    acceptLoop(state_);
    sweepLoop(state_);
    return true;
}

uint16_t Server::port() const {
    boost::system::error_code ec;
    return state_->acceptor.local_endpoint(ec).port();
}

void Server::stop() {
    state_->hub.listen(nullptr);
    net::post(state_->io, [state = state_] {
        state->stopped = true;
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
        state->sweep.cancel();
        for (const auto &s : live(state->streams))
            s->close();
    });
}

} // namespace viewer
