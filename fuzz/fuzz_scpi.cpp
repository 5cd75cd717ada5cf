// The SCPI engine (apps/scpi): each input is a client's byte stream, split
// into program messages at newlines as the server splits it, run through a
// session on the fake instrument. Invariants after every message:
// - a response is empty or ends with exactly the one newline of a message;
// - the settings stay within what the command table allows;
// - the error queue holds at most its 20 entries;
// - a message of one unit that queued an error changed no setting.
// The HTTP screen runs on every line too.
#include "engine.h"
#include "fake_instrument.h"
#include "http_guard.h"
#include "session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace scpi;

void require(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

bool withinTable(const ScopeSettings &s) {
    for (const ChannelSettings &c : s.channel)
        if (c.voltageCode > 8 || c.position > 255 || static_cast<int>(c.coupling) > 2) return false;
    return s.timeBase <= 24 && s.triggerPosition <= 100 && s.triggerLevel >= -40 &&
           s.triggerLevel <= 40 && (s.recordLength == 10 || s.recordLength == 32) &&
           static_cast<int>(s.triggerSource) <= 2 && static_cast<int>(s.sweep) <= 2;
}

void runMessage(Session &session, testing::FakeInstrument &fake, std::string_view message) {
    (void)looksLikeHttp(message);
    const ScopeSettings before = fake.settings();
    const size_t errorsBefore = session.status().errorCount();
    session.receive(message);
    const std::string out = session.takeOutput();
    require(out.empty() || out.back() == '\n', "a response ends with a newline");
    const ScopeSettings after = fake.settings();
    require(withinTable(after), "settings within the table");
    const size_t errors = session.status().errorCount();
    require(errors <= Status::kQueueLength, "the error queue is bounded");
    if (message.find(';') == std::string_view::npos && errors > errorsBefore)
        require(testing::sameSettings(before, after), "a failing command changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static testing::FakeInstrument fake;
    fake.reset();
    fake.failCaptures(std::nullopt);
    Engine engine(fake, EngineOptions{std::chrono::milliseconds(0)});
    Session session(engine);
    std::string_view input(reinterpret_cast<const char *>(data), size);
    for (size_t end; (end = input.find('\n')) != std::string_view::npos;) {
        runMessage(session, fake, input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    session.endOfInput(input);
    return 0;
}
