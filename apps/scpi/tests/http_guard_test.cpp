// What the server takes for HTTP, and that no SCPI message is taken for it.
#include "http_guard.h"

#include <gtest/gtest.h>

namespace scpi {
namespace {

TEST(CrossProtocol, RequestLinesAndHeaderFields) {
    const struct {
        const char *line;
        bool requestLine, headerField;
    } cases[] = {
        {"POST / HTTP/1.1\r", true, false},
        {"GET /index.html?a=b HTTP/1.0", true, false},
        {"PRI * HTTP/2.0", true, false},
        {"OPTIONS * HTTP/2", true, false},
        {"Host: 127.0.0.1:5025\r", false, true},
        {"Content-Type:text/plain", false, true},
        {"sec-fetch-mode: no-cors", false, true},
        {"X-Empty:", false, true},
        {"Accept:\t*/*", false, true},
        // SCPI.
        {":STOP", false, false},
        {"*IDN?", false, false},
        {"TRIG:SOUR CHAN1", false, false},
        {"CHAN1:SCAL 1;:MEAS:FREQ? CHAN1", false, false},
        {":DISP:DATA? PNG", false, false},
        {"*RST;:TIM:SCAL 1 ms", false, false},
        {"MEAS:VPP? HTTP/1.1", false, false},
        {"GET / HTTP/1.1 extra", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(looksLikeRequestLine(c.line), c.requestLine) << c.line;
        EXPECT_EQ(looksLikeHeaderField(c.line), c.headerField) << c.line;
    }
}

} // namespace
} // namespace scpi
