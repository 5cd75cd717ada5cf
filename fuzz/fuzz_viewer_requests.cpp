// libFuzzer target: the viewer's command parser and its request handling.
// The first byte chooses which; the rest is a command body or raw HTTP bytes.
// Invariants: an accepted command reads back as a command that changes
// nothing; a refused one leaves the settings as they were; any request gets a
// status, and a refused one changes nothing.
#include "request_handler.h"

#include <boost/beast/http/parser.hpp>

#include <cstdlib>

using namespace viewer;

namespace {

void fuzzCommand(std::string_view body) {
    const Settings before = defaultSettings();
    Command c;
    std::string error;
    if (!parseCommand(body, before, true, c, error)) {
        if (error.empty()) std::abort();
        return;
    }
    const nlohmann::json j = settingsToJson(c.settings);
    Command again;
    if (!parseCommand(j.dump(), c.settings, true, again, error)) std::abort();
    if (settingsToJson(again.settings) != j) std::abort();
}

void fuzzRequest(std::string_view bytes) {
    static const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 4);
    http::request_parser<http::string_body> parser;
    parser.header_limit(8192);
    parser.body_limit(64 * 1024);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec || !parser.is_done()) return;
    const uint64_t version = store.version();
    const Reply reply = handler.handle(parser.get(), 0);
    const unsigned status = reply.response.result_int();
    if (!reply.upgrade && (status < 200 || status > 599)) std::abort();
    if (status != 200 && store.version() != version) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 1)
        fuzzRequest(rest);
    else
        fuzzCommand(rest);
    return 0;
}
