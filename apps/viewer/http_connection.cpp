#include "http_connection.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <optional>

namespace viewer {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct HttpConnection::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(tcp::socket &&socket) : stream(std::move(socket)) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
};

namespace {

ReadResult classify(beast::error_code ec) {
    if (!ec) return ReadResult::Request;
    if (ec == http::error::body_limit) return ReadResult::BodyTooLarge;
    if (ec == http::error::header_limit) return ReadResult::HeaderTooLarge;
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == net::error::operation_aborted || ec == net::error::eof ||
        ec == net::error::connection_reset || ec == net::error::bad_descriptor)
        return ReadResult::Closed;
    return ReadResult::Malformed;
}

} // namespace

HttpConnection::HttpConnection(tcp::socket &&socket)
    : impl_(std::make_shared<Impl>(std::move(socket))) {
    // Replies go out at once rather than waiting to fill a segment.
    beast::error_code ignored;
    impl_->stream.socket().set_option(tcp::no_delay(true), ignored);
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::read(const RequestLimits &limits, ReadDone done) {
    Impl &c = *impl_;
    c.parser.emplace();
    c.parser->header_limit(static_cast<uint32_t>(limits.headerBytes));
    c.parser->body_limit(limits.bodyBytes);
    c.stream.expires_after(limits.timeout);
    http::async_read(c.stream, c.buffer, *c.parser,
                     [impl = impl_, done = std::move(done)](beast::error_code ec, size_t) {
                         const ReadResult result = classify(ec);
                         Request request;
                         if (result == ReadResult::Request) request = impl->parser->release();
                         done(result, std::move(request));
                     });
}

void HttpConnection::write(Response &&response, std::chrono::steady_clock::duration timeout,
                           WriteDone done) {
    auto r = std::make_shared<Response>(std::move(response));
    impl_->stream.expires_after(timeout);
    http::async_write(
        impl_->stream, *r,
        [impl = impl_, r, done = std::move(done)](beast::error_code ec, size_t) { done(!ec); });
}

void HttpConnection::shutdownSend() {
    beast::error_code ignored;
    impl_->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

void HttpConnection::abort() {
    beast::error_code ignored;
    impl_->stream.socket().close(ignored);
}

tcp::socket HttpConnection::release() {
    impl_->stream.expires_never();
    return impl_->stream.release_socket();
}

} // namespace viewer
