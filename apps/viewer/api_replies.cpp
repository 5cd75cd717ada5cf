// The state and the command replies: the settings and readouts as JSON.
#include "replies.h"

namespace viewer {

Response RequestHandler::state(const Request &request) const {
    nlohmann::json body = {{"settings", settingsToJson(store_.settings())},
                           {"simulated", store_.simulated()},
                           {"instrument", store_.instrument()}};
    if (const auto frame = hub_.latest())
        body["readouts"] = nlohmann::json::parse(frame->readouts, nullptr, false);
    return jsonResponse(request, http::status::ok, body);
}

Response RequestHandler::command(const Request &request) const {
    std::string error;
    if (!store_.command(request.body(), error))
        return errorResponse(request, http::status::bad_request, error);
    return jsonResponse(request, http::status::ok,
                        {{"settings", settingsToJson(store_.settings())}});
}

} // namespace viewer
