#include "server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace viewer {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

constexpr auto kRequestTimeout = std::chrono::seconds(15);
constexpr size_t kMaxIncomingMessage = 4096; // the page sends nothing on a stream
constexpr char kBusyReply[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

class StreamSession;

} // namespace

struct Server::State {
    State(net::io_context &io, const ServerLimits &limits, SettingsStore &store, FrameHub &hub)
        : io(io), acceptor(io), limits(limits), store(store), hub(hub) {}

    // Stream sessions alive now (they drop out when they end).
    size_t liveStreams() {
        streams.erase(
            std::remove_if(streams.begin(), streams.end(),
                           [](const std::weak_ptr<StreamSession> &s) { return s.expired(); }),
            streams.end());
        return streams.size();
    }

    net::io_context &io;
    tcp::acceptor acceptor;
    ServerLimits limits;
    SettingsStore &store;
    FrameHub &hub;
    std::optional<HostPolicy> policy;
    std::optional<RequestHandler> handler;
    std::vector<std::weak_ptr<StreamSession>> streams;
    size_t connections = 0;
    bool stopped = false;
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
    StreamSession(beast::tcp_stream &&stream, std::shared_ptr<State> state)
        : Counted(std::move(state)), ws_(std::move(stream)) {}

    void start(const Request &request) {
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout =
            websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::seconds(30);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(kMaxIncomingMessage);
        ws_.binary(true);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->open_ = true;
            self->readLoop();
            self->offer(self->state_->hub.latest());
        });
    }

    // The newest frame replaces any that has not gone out yet.
    void offer(std::shared_ptr<const Frame> frame) {
        if (!frame || !open_) return;
        latest_ = std::move(frame);
        if (!writing_) writeNext();
    }

    void close() {
        if (!open_) return;
        open_ = false;
        ws_.async_close(websocket::close_code::going_away,
                        [self = shared_from_this()](beast::error_code) {});
    }

  private:
    void writeNext() {
        if (!open_ || !latest_ || latest_ == sent_) return;
        sent_ = latest_;
        writing_ = true;
        ws_.async_write(net::buffer(sent_->message),
                        [self = shared_from_this()](beast::error_code ec, size_t) {
                            self->writing_ = false;
                            if (ec) {
                                self->open_ = false;
                                return;
                            }
                            self->writeNext();
                        });
    }

    void readLoop() {
        ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->open_ = false;
                return;
            }
            self->incoming_.consume(self->incoming_.size());
            self->readLoop();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer incoming_;
    std::shared_ptr<const Frame> latest_, sent_;
    bool writing_ = false;
    bool open_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession>, Counted {
  public:
    HttpSession(tcp::socket &&socket, std::shared_ptr<State> state)
        : Counted(std::move(state)), stream_(std::move(socket)) {
        // Frames go out at once rather than waiting to fill a segment.
        beast::error_code ignored;
        stream_.socket().set_option(tcp::no_delay(true), ignored);
    }

    void read() {
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(state_->limits.maxHeaderBytes));
        parser_->body_limit(state_->limits.maxBody);
        stream_.expires_after(kRequestTimeout);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }

  private:
    void onRead(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return refuse(http::status::payload_too_large, "the body is too large");
        if (ec == http::error::header_limit)
            return refuse(http::status::request_header_fields_too_large, "the header is too large");
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::operation_aborted || ec == net::error::eof ||
            ec == net::error::connection_reset || state_->stopped)
            return shutdown();
        if (ec) return refuse(http::status::bad_request, "malformed request");
        Request request = parser_->release();
        if (static_cast<size_t>(std::distance(request.begin(), request.end())) >
            state_->limits.maxHeaderFields)
            return refuse(http::status::request_header_fields_too_large, "too many header fields");
        Reply reply = state_->handler->handle(request, state_->liveStreams());
        if (!reply.upgrade) return write(std::move(reply.response));
        auto session = std::make_shared<StreamSession>(std::move(stream_), state_);
        state_->streams.push_back(session);
        session->start(request);
    }

    void refuse(http::status status, const std::string &message) {
        Request none;
        none.version(11);
        Response r = errorResponse(none, status, message);
        r.keep_alive(false);
        write(std::move(r));
    }

    void write(Response &&response) {
        auto r = std::make_shared<Response>(std::move(response));
        http::async_write(stream_, *r,
                          [self = shared_from_this(), r](beast::error_code ec, size_t) {
                              if (ec || !r->keep_alive() || self->state_->stopped)
                                  return self->shutdown();
                              self->read();
                          });
    }

    void shutdown() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

void refuseBusy(tcp::socket &&socket) {
    auto s = std::make_shared<tcp::socket>(std::move(socket));
    net::async_write(*s, net::buffer(kBusyReply, sizeof kBusyReply - 1),
                     [s](beast::error_code, size_t) {
                         beast::error_code ignored;
                         s->shutdown(tcp::socket::shutdown_both, ignored);
                     });
}

void acceptLoop(std::shared_ptr<State> state) {
    state->acceptor.async_accept(state->io, [state](beast::error_code ec, tcp::socket socket) {
        if (ec || state->stopped) {
            if (!state->stopped) acceptLoop(state);
            return;
        }
        if (state->connections >= state->limits.maxConnections)
            refuseBusy(std::move(socket));
        else
            std::make_shared<HttpSession>(std::move(socket), state)->read();
        acceptLoop(state);
    });
}

} // namespace

Server::Server(net::io_context &io, const std::string &address, uint16_t port,
               const ServerLimits &limits, SettingsStore &store, FrameHub &hub)
    : state_(std::make_shared<State>(io, limits, store, hub)) {
    address_ = address;
    requestedPort_ = port;
}

Server::~Server() = default;

bool Server::start(std::string &error) {
    beast::error_code ec;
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
            for (const auto &s : state->streams)
                if (const auto session = s.lock()) session->offer(frame);
        });
    });
    acceptLoop(state_);
    return true;
}

uint16_t Server::port() const {
    beast::error_code ec;
    return state_->acceptor.local_endpoint(ec).port();
}

void Server::stop() {
    state_->hub.listen(nullptr);
    net::post(state_->io, [state = state_] {
        state->stopped = true;
        beast::error_code ignored;
        state->acceptor.close(ignored);
        for (const auto &s : state->streams)
            if (const auto session = s.lock()) session->close();
    });
}

} // namespace viewer
