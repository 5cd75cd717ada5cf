#include "server.h"

#include "http_session.h"
#include "server_state.h"
#include "stream_session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace viewer {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using State = Server::State;

namespace {

// Costly replies go out at most this often on average (a burst of
// kMaxQueuedExports at once): a client that loops them cannot fill the I/O
// thread with megabytes to send.
constexpr double kExportsPerSecond = 20;
constexpr auto kSweepPeriod = std::chrono::seconds(1);
constexpr char kBusyReply[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

} // namespace

size_t State::liveStreams() { return live(streams).size(); }

bool State::takeExportCredit() {
    const auto now = SteadyClock::now();
    const double seconds = std::chrono::duration<double>(now - exportCreditAt).count();
    exportCreditAt = now;
    exportCredit = std::min<double>(kMaxQueuedExports, exportCredit + seconds * kExportsPerSecond);
    if (exportCredit < 1) return false;
    exportCredit -= 1;
    return true;
}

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
