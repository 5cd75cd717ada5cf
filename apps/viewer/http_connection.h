// One HTTP connection's socket work: reading a request within limits and
// writing a reply, through Beast's parser and serializer. What to answer, and
// when to read again, is the server's. Beast's templates are instantiated in
// http_connection.cpp alone, so changes to the server do not rebuild them.
#pragma once

#include "request_handler.h"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace viewer {

// How the read of one request ended.
enum class ReadResult {
    Request,        // a whole request
    Closed,         // the peer went away, the time ran out or the read was aborted
    BodyTooLarge,   // beyond RequestLimits::bodyBytes
    HeaderTooLarge, // beyond RequestLimits::headerBytes
    Malformed,      // not HTTP/1.x
};

struct RequestLimits {
    size_t headerBytes = 8192;
    size_t bodyBytes = 64 * 1024;
    std::chrono::steady_clock::duration timeout = std::chrono::seconds(15); // the whole request
};

class HttpConnection {
  public:
    explicit HttpConnection(boost::asio::ip::tcp::socket &&socket);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Callbacks run on the I/O thread; the connection may be destroyed in them.
    using ReadDone = std::function<void(ReadResult, Request &&)>;
    using WriteDone = std::function<void(bool ok)>;
    void read(const RequestLimits &limits, ReadDone done);
    // `timeout`: the whole reply must have gone out by then.
    void write(Response &&response, std::chrono::steady_clock::duration timeout, WriteDone done);
    // Ends the sending side: the peer reads the end after what was written.
    void shutdownSend();
    // Closes the socket now; pending reads and writes end as Closed or failed.
    void abort();
    // The socket, for a WebSocket that takes over after the upgrade request.
    boost::asio::ip::tcp::socket release();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_; // shared with the pending operations
};

} // namespace viewer
