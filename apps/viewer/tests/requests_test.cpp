// The request handling apart from sockets: which Host and Origin values pass,
// the status of each kind of request, and that refused ones change nothing.
#include "request_handler.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

struct HostCase {
    const char *listen;
    const char *host;
    bool allowed;
};

// Named in test output by their text (not dumped as bytes with their padding).
void PrintTo(const HostCase &c, std::ostream *os) { *os << c.listen << " / " << c.host; }

class Hosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(Hosts, OnlyTheServersOwnNamesPass) {
    const HostPolicy policy(GetParam().listen, 8080);
    EXPECT_EQ(policy.allowsHost(GetParam().host), GetParam().allowed)
        << GetParam().listen << " / " << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(Policy, Hosts,
                         ::testing::Values(HostCase{"127.0.0.1", "127.0.0.1:8080", true},
                                           HostCase{"127.0.0.1", "localhost:8080", true},
                                           HostCase{"127.0.0.1", "127.0.0.1:8081", false},
                                           HostCase{"127.0.0.1", "127.0.0.1", false},
                                           HostCase{"127.0.0.1", "attacker.example:8080", false},
                                           HostCase{"127.0.0.1", "127.0.0.2:8080", false},
                                           HostCase{"127.0.0.1", "", false},
                                           HostCase{"127.0.0.1", ":8080", false},
                                           HostCase{"192.168.1.5", "192.168.1.5:8080", true},
                                           HostCase{"192.168.1.5", "localhost:8080", false},
                                           // Every interface: any address literal, never a name.
                                           HostCase{"0.0.0.0", "10.1.2.3:8080", true},
                                           HostCase{"0.0.0.0", "[::1]:8080", true},
                                           HostCase{"0.0.0.0", "scope.example:8080", false},
                                           HostCase{"::1", "[::1]:8080", true}));

struct RequestCase {
    const char *name;
    http::verb method;
    const char *target;
    const char *host;
    const char *origin; // nullptr: none
    const char *body;
    http::status status;
    const char *contentType = "application/json"; // of a request with a body; nullptr: none
    const char *fetchSite = nullptr;              // Sec-Fetch-Site; nullptr: none
};

void PrintTo(const RequestCase &c, std::ostream *os) { *os << c.name; }

class Requests : public ::testing::TestWithParam<RequestCase> {
  protected:
    Requests() : policy_("127.0.0.1", 8080), store_(defaultSettings(), true) {}
    HostPolicy policy_;
    SettingsStore store_;
    FrameHub hub_;
};

TEST_P(Requests, GetTheirStatus) {
    const RequestCase &c = GetParam();
    const RequestHandler handler(policy_, store_, hub_, 4);
    Request request{c.method, c.target, 11};
    if (*c.host) request.set(http::field::host, c.host);
    if (c.origin) request.set(http::field::origin, c.origin);
    if (*c.body && c.contentType) request.set(http::field::content_type, c.contentType);
    if (c.fetchSite) request.set("Sec-Fetch-Site", c.fetchSite);
    request.body() = c.body;
    request.prepare_payload();
    const uint64_t version = store_.version();
    const Reply reply = handler.handle(request, 0);
    EXPECT_EQ(reply.response.result(), c.status) << c.name << ": " << reply.response.body();
    EXPECT_FALSE(reply.upgrade);
    if (c.status != http::status::ok) {
        EXPECT_EQ(store_.version(), version) << c.name;
    }
}

constexpr const char *kHost = "127.0.0.1:8080";
constexpr const char *kOrigin = "http://127.0.0.1:8080";

INSTANTIATE_TEST_SUITE_P(
    Handler, Requests,
    ::testing::Values(
        RequestCase{"page", http::verb::get, "/", kHost, nullptr, "", http::status::ok},
        RequestCase{"script", http::verb::get, "/viewer.js?v=1", kHost, nullptr, "",
                    http::status::ok},
        RequestCase{"icon", http::verb::get, "/favicon.svg", kHost, nullptr, "", http::status::ok},
        RequestCase{"state", http::verb::get, "/api/state", kHost, nullptr, "", http::status::ok},
        RequestCase{"command", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":3})", http::status::ok},
        RequestCase{"Origin of another allowed name", http::verb::post, "/api/command", kHost,
                    "http://localhost:8080", R"({"timebase":3})", http::status::forbidden},
        RequestCase{"Origin of another scheme", http::verb::post, "/api/command", kHost,
                    "https://127.0.0.1:8080", R"({"timebase":3})", http::status::forbidden},
        RequestCase{"Origin null", http::verb::post, "/api/command", kHost, "null",
                    R"({"timebase":3})", http::status::forbidden},
        RequestCase{"command without Origin", http::verb::post, "/api/command", kHost, nullptr,
                    R"({"timebase":3})", http::status::ok},
        // The types a page of another site may send without asking first are refused.
        RequestCase{"command as text", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":3})", http::status::unsupported_media_type, "text/plain"},
        RequestCase{"command as a form", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":3})", http::status::unsupported_media_type,
                    "application/x-www-form-urlencoded"},
        RequestCase{"command as form data", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":3})", http::status::unsupported_media_type,
                    "multipart/form-data; boundary=x"},
        RequestCase{"command of no type", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":3})", http::status::unsupported_media_type, nullptr},
        RequestCase{"command as JSON with a charset", http::verb::post, "/api/command", kHost,
                    kOrigin, R"({"timebase":3})", http::status::ok,
                    "Application/JSON; charset=utf-8"},
        RequestCase{"command as a JSON look-alike", http::verb::post, "/api/command", kHost,
                    kOrigin, R"({"timebase":3})", http::status::unsupported_media_type,
                    "application/jsonp"},
        RequestCase{"bad command", http::verb::post, "/api/command", kHost, kOrigin,
                    R"({"timebase":30})", http::status::bad_request},
        RequestCase{"foreign Origin", http::verb::post, "/api/command", kHost,
                    "http://evil.example", R"({"timebase":3})", http::status::forbidden},
        RequestCase{"no Host", http::verb::get, "/", "", nullptr, "", http::status::forbidden},
        RequestCase{"foreign Host", http::verb::get, "/api/state", "evil.example:8080", nullptr, "",
                    http::status::forbidden},
        RequestCase{"records before a frame", http::verb::get, "/api/records.csv", kHost, nullptr,
                    "", http::status::service_unavailable},
        // What a browser says of where the request comes from.
        RequestCase{"state for the page", http::verb::get, "/api/state", kHost, nullptr, "",
                    http::status::ok, nullptr, "same-origin"},
        RequestCase{"state from the address bar", http::verb::get, "/api/state", kHost, nullptr, "",
                    http::status::ok, nullptr, "none"},
        RequestCase{"state for another site", http::verb::get, "/api/state", kHost, nullptr, "",
                    http::status::forbidden, nullptr, "cross-site"},
        RequestCase{"records for another port", http::verb::get, "/api/records.csv", kHost, nullptr,
                    "", http::status::forbidden, nullptr, "same-site"},
        RequestCase{"GET a command", http::verb::get, "/api/command", kHost, nullptr, "",
                    http::status::method_not_allowed},
        RequestCase{"POST a page", http::verb::post, "/", kHost, kOrigin, "{}",
                    http::status::method_not_allowed},
        RequestCase{"stream without upgrade", http::verb::get, "/api/stream", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"parent", http::verb::get, "/../secret", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"encoded", http::verb::get, "/%2e%2e/secret", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"backslash", http::verb::get, "/..\\x", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"not absolute", http::verb::get, "viewer.js", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"absolute URL", http::verb::get, "http://127.0.0.1:8080/", kHost, nullptr, "",
                    http::status::bad_request},
        RequestCase{"unknown", http::verb::get, "/etc/passwd", kHost, nullptr, "",
                    http::status::not_found}));

// The records go out as CSV made away from the I/O thread, once per record.
TEST(Replies, RecordsAreMadeLaterAndOnce) {
    const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 4);
    auto capture = std::make_shared<Capture>();
    capture->acq = {0, 2, 15, 50, 10, 0};
    capture->interval = 4e-7;
    capture->span = {0, 10};
    for (auto &r : capture->records)
        r.assign(10, 128);
    auto frame = std::make_shared<Frame>();
    frame->number = 7;
    frame->capture = capture;
    hub.publish(frame);
    Request request{http::verb::get, "/api/records.csv", 11};
    request.set(http::field::host, kHost);
    const Reply first = handler.handle(request, 0);
    ASSERT_TRUE(first.deferred);
    const Response csv = first.deferred();
    EXPECT_EQ(csv.result(), http::status::ok);
    EXPECT_EQ(csv[http::field::content_type], "text/csv");
    EXPECT_EQ(csv.body(), recordsCsv(*capture));
    // The same record held in a later frame: the same CSV, not made again.
    auto held = std::make_shared<Frame>(*frame);
    held->number = 8;
    capture->records[0].assign(10, 200); // would show if the CSV were made anew
    hub.publish(held);
    EXPECT_EQ(handler.handle(request, 0).deferred().body(), csv.body());
}

// A page of another site that loops its requests gets its refusals late,
// and so asks less often; the page's own requests are answered at once.
TEST(Replies, RefusalsThatLoopsRepeatGoOutLate) {
    const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 4);
    for (const char *site : {"cross-site", "same-origin"}) {
        Request request{http::verb::get, "/api/state", 11};
        request.set(http::field::host, kHost);
        request.set("Sec-Fetch-Site", site);
        const bool refused = std::string(site) == "cross-site";
        EXPECT_EQ(handler.handle(request, 0).delay,
                  refused ? kRefusalDelay : std::chrono::milliseconds(0))
            << site;
    }
}

TEST(Replies, CannotBeFramedOrSniffed) {
    const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 4);
    for (const char *target : {"/", "/viewer.js", "/api/state", "/no-such-page"}) {
        Request request{http::verb::get, target, 11};
        request.set(http::field::host, kHost);
        const Response r = handler.handle(request, 0).response;
        EXPECT_EQ(r["X-Frame-Options"], "DENY") << target;
        EXPECT_EQ(r["X-Content-Type-Options"], "nosniff") << target;
    }
    Request page{http::verb::get, "/", 11};
    page.set(http::field::host, kHost);
    EXPECT_NE(std::string(handler.handle(page, 0).response["Content-Security-Policy"])
                  .find("frame-ancestors 'none'"),
              std::string::npos);
}

// A check reads one of a field given twice; the server behind it or the
// next one on the way may read the other.
TEST(Requests, FieldsTheChecksReadAreGivenOnce) {
    const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 4);
    struct Twice {
        http::field field;
        const char *first, *second;
    };
    for (const Twice &t : {Twice{http::field::host, kHost, "evil.example:8080"},
                           Twice{http::field::host, kHost, kHost},
                           Twice{http::field::origin, kOrigin, "http://evil.example"},
                           Twice{http::field::content_type, "application/json", "text/plain"}}) {
        Request request{http::verb::post, "/api/command", 11};
        if (t.field != http::field::host) request.set(http::field::host, kHost);
        request.insert(t.field, t.first);
        request.insert(t.field, t.second);
        if (t.field != http::field::content_type)
            request.set(http::field::content_type, "application/json");
        request.body() = R"({"timebase":3})";
        request.prepare_payload();
        const uint64_t version = store.version();
        const Reply reply = handler.handle(request, 0);
        EXPECT_EQ(reply.response.result(), http::status::bad_request)
            << http::to_string(t.field) << ": " << reply.response.body();
        EXPECT_EQ(store.version(), version);
    }
}

Request upgradeRequest(const char *origin) {
    Request r{http::verb::get, "/api/stream", 11};
    r.set(http::field::host, kHost);
    r.set(http::field::connection, "Upgrade");
    r.set(http::field::upgrade, "websocket");
    r.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    r.set(http::field::sec_websocket_version, "13");
    if (origin) r.set(http::field::origin, origin);
    return r;
}

TEST(Streams, AreBoundedAndChecked) {
    const HostPolicy policy("127.0.0.1", 8080);
    SettingsStore store(defaultSettings(), true);
    FrameHub hub;
    const RequestHandler handler(policy, store, hub, 2);
    EXPECT_TRUE(handler.handle(upgradeRequest(kOrigin), 1).upgrade);
    const Reply full = handler.handle(upgradeRequest(kOrigin), 2);
    EXPECT_FALSE(full.upgrade);
    EXPECT_EQ(full.response.result(), http::status::service_unavailable);
    const Reply foreign = handler.handle(upgradeRequest("http://evil.example"), 0);
    EXPECT_FALSE(foreign.upgrade);
    EXPECT_EQ(foreign.response.result(), http::status::forbidden);
}

} // namespace
} // namespace viewer
