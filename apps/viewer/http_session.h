// One HTTP connection: reads a request within the limits, answers it (a
// costly reply made by the export thread), reads the next; a stream request
// hands the connection to a StreamSession.
#pragma once

#include "http_connection.h"
#include "server_state.h"

#include <optional>

namespace viewer {

class HttpSession : public std::enable_shared_from_this<HttpSession>, Counted {
  public:
    HttpSession(boost::asio::ip::tcp::socket &&socket, std::shared_ptr<Server::State> state);
    void read();
    // Since when the connection has waited for its next request to come
    // whole; nothing while a request is being answered.
    std::optional<SteadyClock::time_point> waitingSince() const;
    // Closes the connection now.
    void drop();

  private:
    void onRead(ReadResult result, Request &&request);
    void defer(const Request &request, std::function<Response()> job);
    void refuse(http::status status, const std::string &message);
    void write(Response &&response);
    void writeLater(Response &&response, std::chrono::milliseconds delay);

    HttpConnection connection_;
    boost::asio::steady_timer later_;
    SteadyClock::time_point waitingSince_;
    bool waiting_ = false;
};

} // namespace viewer
