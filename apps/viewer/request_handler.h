// What the server answers to one HTTP request, apart from the sockets: the
// Host and Origin checks, the routes, command validation. The server feeds it
// parsed requests; the fuzz target and the tests feed it directly.
#pragma once

#include "host_policy.h"
#include "shared_state.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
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

struct Reply {
    Reply(Response r, bool upgrading = false) : response(std::move(r)), upgrade(upgrading) {}
    Response response;
    bool upgrade = false; // a WebSocket stream: accept the upgrade instead
    // Costly work, to be done away from the I/O thread: its result replaces
    // `response`. Empty for the rest.
    std::function<Response()> deferred;
    // A refusal that a loop would repeat as fast as it is answered goes out
    // this much later.
    std::chrono::milliseconds delay{0};
};

// How late the refusals that loops repeat are answered.
constexpr std::chrono::milliseconds kRefusalDelay{250};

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
    // The CSV of a record, made once for all who ask for it.
    std::shared_ptr<const std::string> csv(const std::shared_ptr<const Capture> &capture) const;

    const HostPolicy &policy_;
    SettingsStore &store_;
    FrameHub &hub_;
    size_t maxStreams_;
    mutable std::mutex csvMutex_;
    mutable std::shared_ptr<const Capture> csvCapture_; // the record of csv_
    mutable std::shared_ptr<const std::string> csv_;
};

// A plain reply of `status` whose JSON body carries `message` as "error".
Response errorResponse(const Request &request, http::status status, const std::string &message);

} // namespace viewer
