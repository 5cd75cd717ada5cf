#include "request_handler.h"

#include "assets.h"
#include "replies.h"

#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <cctype>

namespace viewer {
namespace {

constexpr std::string_view kStreamPath = "/api/stream";
constexpr std::string_view kStatePath = "/api/state";
constexpr std::string_view kCommandPath = "/api/command";
constexpr std::string_view kRecordsPath = "/api/records.csv";

// application/json, in any case, with or without parameters. A page of
// another site can send text/plain and form bodies without asking first; a
// JSON body it cannot.
bool isJson(std::string_view type) {
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    constexpr std::string_view kJson = "application/json";
    return type.size() == kJson.size() &&
           std::equal(type.begin(), type.end(), kJson.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// What a browser says of where a request comes from. A page of another site
// (another port of this host included) may ask for the state and the records
// without being let read them, over and over, and their cost falls on the
// viewer: those requests are refused. Requests without the field come from
// no browser, "none" from the user's own address bar or bookmark.
bool fromAnotherSite(const Request &request) {
    const auto site = request.find("Sec-Fetch-Site");
    return site != request.end() && site->value() != "same-origin" && site->value() != "none";
}

} // namespace

RequestHandler::RequestHandler(const HostPolicy &policy, SettingsStore &store, FrameHub &hub,
                               size_t maxStreams)
    : policy_(policy), store_(store), hub_(hub), maxStreams_(maxStreams) {}

Reply RequestHandler::handle(const Request &request, size_t streams) const {
    // The fields the checks below read: given twice, the check and another
    // server on the way could each read a different one.
    for (const char *name : {"Host", "Origin", "Content-Type", "Sec-Fetch-Site"})
        if (request.count(name) > 1)
            return {errorResponse(request, http::status::bad_request,
                                  std::string(name) + " is given twice")};
    const auto host = request.find(http::field::host);
    if (host == request.end() || !policy_.allowsHost(view(host->value())))
        return {errorResponse(request, http::status::forbidden, "foreign or missing Host")};
    // A page may command only the server it came from: its Origin is the
    // Host it asks. Requests without an Origin come from no browser page.
    const auto origin = request.find(http::field::origin);
    const bool foreignOrigin =
        origin != request.end() &&
        view(origin->value()) != "http://" + std::string(view(host->value()));

    const std::string_view target = view(request.target());
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path.front() != '/' || path.find("..") != std::string_view::npos ||
        path.find('\\') != std::string_view::npos || path.find('%') != std::string_view::npos)
        return {errorResponse(request, http::status::bad_request, "bad path")};
    const bool get = request.method() == http::verb::get;

    if (path == kStreamPath) {
        if (!get) return {methodNotAllowed(request, "GET")};
        if (!boost::beast::websocket::is_upgrade(request))
            return {
                errorResponse(request, http::status::bad_request, "a WebSocket upgrade is needed")};
        if (foreignOrigin)
            return {errorResponse(request, http::status::forbidden, "foreign Origin")};
        if (streams >= maxStreams_)
            return {errorResponse(request, http::status::service_unavailable, "too many streams")};
        return {Response{}, true};
    }
    if (path == kCommandPath) {
        if (request.method() != http::verb::post) return {methodNotAllowed(request, "POST")};
        if (foreignOrigin)
            return {errorResponse(request, http::status::forbidden, "foreign Origin")};
        if (!isJson(view(request[http::field::content_type])))
            return {errorResponse(request, http::status::unsupported_media_type,
                                  "a command is sent as application/json")};
        return {command(request)};
    }
    if (path == kStatePath || path == kRecordsPath) {
        if (!get) return {methodNotAllowed(request, "GET")};
        if (fromAnotherSite(request)) {
            Reply refused(errorResponse(request, http::status::forbidden,
                                        "requests from another site are refused"));
            refused.delay = kRefusalDelay;
            return refused;
        }
        return path == kStatePath ? Reply{state(request)} : records(request);
    }
    const Asset *asset = findAsset(path);
    if (!asset) return {errorResponse(request, http::status::not_found, "no such page")};
    if (!get) return {methodNotAllowed(request, "GET")};
    Response r = answer(request, http::status::ok);
    r.set(http::field::content_type,
          boost::beast::string_view(asset->contentType.data(), asset->contentType.size()));
    r.set(http::field::cache_control, "no-cache");
    r.set("Content-Security-Policy", "default-src 'self'; connect-src 'self'; "
                                     "img-src 'self' blob: data:; frame-ancestors 'none'");
    r.keep_alive(request.keep_alive());
    r.body().assign(asset->body.data(), asset->body.size());
    r.prepare_payload();
    return {r};
}

// Tens of milliseconds for a 32K record: made off the I/O thread, once per
// record however many ask.
Reply RequestHandler::records(const Request &request) const {
    const auto frame = hub_.latest();
    if (!frame || !frame->capture)
        return {errorResponse(request, http::status::service_unavailable, "no record yet")};
    std::shared_ptr<const Capture> capture = frame->capture;
    Response r = answer(request, http::status::ok);
    r.set(http::field::content_type, "text/csv");
    r.set(http::field::content_disposition, "attachment; filename=\"records.csv\"");
    r.set(http::field::cache_control, "no-store");
    r.keep_alive(request.keep_alive());
    Reply reply{r};
    reply.deferred = [this, r, capture]() mutable {
        r.body() = *csv(capture);
        r.prepare_payload();
        return r;
    };
    return reply;
}

std::shared_ptr<const std::string>
RequestHandler::csv(const std::shared_ptr<const Capture> &capture) const {
    {
        std::lock_guard<std::mutex> lock(csvMutex_);
        if (csv_ && csvCapture_ == capture) return csv_;
    }
    auto made = std::make_shared<const std::string>(recordsCsv(*capture));
    std::lock_guard<std::mutex> lock(csvMutex_);
    csvCapture_ = capture;
    csv_ = made;
    return made;
}

} // namespace viewer
