#include "http_session.h"

#include "stream_session.h"

#include <boost/asio/post.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace viewer {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kRequestTimeout = std::chrono::seconds(15); // a whole request, or the wait for one

} // namespace

HttpSession::HttpSession(tcp::socket &&socket, std::shared_ptr<Server::State> state)
    : Counted(std::move(state)), connection_(std::move(socket)), later_(state_->io) {}

void HttpSession::read() {
    const RequestLimits limits{state_->limits.maxHeaderBytes, state_->limits.maxBody,
                               kRequestTimeout};
    waiting_ = true;
    waitingSince_ = SteadyClock::now();
    connection_.read(limits, [self = shared_from_this()](ReadResult result, Request &&r) {
        self->waiting_ = false;
        self->onRead(result, std::move(r));
    });
}

std::optional<SteadyClock::time_point> HttpSession::waitingSince() const {
    if (!waiting_) return std::nullopt;
    return waitingSince_;
}

void HttpSession::drop() {
    waiting_ = false;
    connection_.abort();
}

void HttpSession::onRead(ReadResult result, Request &&request) {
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
    if (reply.delay.count()) return writeLater(std::move(reply.response), reply.delay);
    if (!reply.upgrade) return write(std::move(reply.response));
    auto session = std::make_shared<StreamSession>(connection_.release(), state_);
    state_->streams.push_back(session);
    session->start(request);
}

void HttpSession::defer(const Request &request, std::function<Response()> job) {
    if (state_->queuedExports >= kMaxQueuedExports || !state_->takeExportCredit()) {
        Response busy = errorResponse(request, http::status::service_unavailable,
                                      "busy with other exports: ask again");
        busy.set(http::field::retry_after, "1");
        return writeLater(std::move(busy), kRefusalDelay);
    }
    ++state_->queuedExports;
    net::post(state_->exports, [self = shared_from_this(), job = std::move(job)] {
        Response r = job();
        net::post(self->state_->io, [self, r = std::move(r)]() mutable {
            --self->state_->queuedExports;
            self->write(std::move(r));
        });
    });
}

void HttpSession::writeLater(Response &&response, std::chrono::milliseconds delay) {
    later_.expires_after(delay);
    later_.async_wait([self = shared_from_this(), r = std::move(response)](
                          boost::system::error_code) mutable { self->write(std::move(r)); });
}

void HttpSession::refuse(http::status status, const std::string &message) {
    Request none;
    none.version(11);
    Response r = errorResponse(none, status, message);
    r.keep_alive(false);
    write(std::move(r));
}

void HttpSession::write(Response &&response) {
    const bool again = response.keep_alive();
    connection_.write(std::move(response), kRequestTimeout,
                      [self = shared_from_this(), again](bool ok) {
                          if (!ok || !again || self->state_->stopped)
                              return self->connection_.shutdownSend();
                          self->read();
                      });
}

} // namespace viewer
