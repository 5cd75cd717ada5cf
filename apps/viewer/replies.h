// The replies the request handler builds: the headers every reply carries,
// JSON bodies. Internal to the request handler's files.
#pragma once

#include "request_handler.h"

#include <nlohmann/json.hpp>

namespace viewer {

// A reply of `status` with the headers every reply carries: no page of
// another site may frame the viewer's controls or take a reply for a type
// other than the one it is sent as.
Response answer(const Request &request, http::status status);
Response jsonResponse(const Request &request, http::status status, const nlohmann::json &body);
// 405, naming the method that is.
Response methodNotAllowed(const Request &request, const char *allowed);

inline std::string_view view(boost::beast::string_view s) { return {s.data(), s.size()}; }

} // namespace viewer
