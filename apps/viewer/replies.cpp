#include "replies.h"

namespace viewer {

Response answer(const Request &request, http::status status) {
    Response r{status, request.version()};
    r.set("X-Frame-Options", "DENY");
    r.set("X-Content-Type-Options", "nosniff");
    return r;
}

Response jsonResponse(const Request &request, http::status status, const nlohmann::json &body) {
    Response r = answer(request, status);
    r.set(http::field::content_type, "application/json");
    r.set(http::field::cache_control, "no-store");
    r.keep_alive(request.keep_alive());
    r.body() = body.dump();
    r.prepare_payload();
    return r;
}

Response methodNotAllowed(const Request &request, const char *allowed) {
    Response r = errorResponse(request, http::status::method_not_allowed,
                               std::string(view(request.method_string())) + " is not allowed here");
    r.set(http::field::allow, allowed);
    return r;
}

Response errorResponse(const Request &request, http::status status, const std::string &message) {
    return jsonResponse(request, status, {{"error", message}});
}

} // namespace viewer
