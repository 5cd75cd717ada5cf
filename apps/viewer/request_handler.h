// What the server answers to one HTTP request, apart from the sockets: the
// Host and Origin checks, the routes, command validation. The server feeds it
// parsed requests; the fuzz target and the tests feed it directly.
#pragma once

#include "shared_state.h"

#include <boost/beast/http.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace viewer {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The Host values the server answers to: the address it listens on with its
// port, "localhost" when that is the loopback, and any address literal when it
// listens on every interface. Names other than localhost are refused, so a
// page from a foreign name that resolves to us (DNS rebinding) gets nothing.
class HostPolicy {
  public:
    HostPolicy(const std::string &address, uint16_t port);
    bool allowsHost(std::string_view host) const;

  private:
    std::vector<std::string> hosts_;
    bool anyAddress_ = false;
    uint16_t port_;
};

struct Reply {
    Reply(Response r, bool upgrading = false) : response(std::move(r)), upgrade(upgrading) {}
    Response response;
    bool upgrade = false; // a WebSocket stream: accept the upgrade instead
    // Costly work, to be done away from the I/O thread: its result replaces
    // `response`. Empty for the rest.
    std::function<Response()> deferred;
};

class RequestHandler {
  public:
    RequestHandler(const HostPolicy &policy, SettingsStore &store, FrameHub &hub,
                   size_t maxStreams);
    // `streams` is the number of frame streams open now.
    Reply handle(const Request &request, size_t streams) const;

  private:
    Response state(const Request &request) const;
    Response command(const Request &request) const;
    Reply records(const Request &request) const;
    // The CSV of a frame's records, made once for all who ask for it.
    std::shared_ptr<const std::string> csv(const Frame &frame) const;

    const HostPolicy &policy_;
    SettingsStore &store_;
    FrameHub &hub_;
    size_t maxStreams_;
    mutable std::mutex csvMutex_;
    mutable uint64_t csvRecords_ = 0; // Frame::recordsFrame of csv_
    mutable std::shared_ptr<const std::string> csv_;
};

// A plain reply of `status` whose JSON body carries `message` as "error".
Response errorResponse(const Request &request, http::status status, const std::string &message);

} // namespace viewer
