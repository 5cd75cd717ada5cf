// The window the screen shows: the library's screen window unzoomed, a part
// of the record zoomed and panned, held within the samples; its decimation
// as the library decimates the screen window.
#include "capture_fixture.h"
#include "view_window.h"

#include "SDKVESKDLL.hpp"

#include <gtest/gtest.h>

#include <random>

namespace viewer {
namespace {

// A 10K record at time base 15 as the library lays it out: the screen shows
// entries 120..10119 at trigger position 50.
std::shared_ptr<Capture> tenK() {
    std::mt19937 random(3);
    std::vector<uint16_t> codes(SDK_RECORD_10K);
    for (auto &c : codes)
        c = uint16_t(random() % 256);
    auto c = makeCapture(codes, codes);
    c->windowFirst = 120;
    c->windowCount = 10000;
    return c;
}

TEST(ViewWindow, ZoomsAndPansWithinTheSamples) {
    const auto c = tenK();
    struct Case {
        const char *name;
        Zoom zoom;
        bool allowed;
        uint32_t first, count;
    };
    for (const Case &k : {
             Case{"unzoomed", {1, 0}, true, 120, 10000},
             Case{"not allowed", {4, 1}, false, 120, 10000},
             Case{"four times, centred", {4, 0}, true, 3870, 2500},
             Case{"panned a division right", {4, 1}, true, 4870, 2500},
             Case{"panned past the end", {4, 50}, true, 10240 - 2500, 2500},
             Case{"panned past the start", {4, -50}, true, 0, 2500},
             Case{"unzoomed but panned", {1, 0.12}, true, 240, 10000},
             Case{"deeper than two entries", {1000, 0}, true, 5115, 10},
         }) {
        const ViewWindow w = viewWindow(*c, k.zoom, k.allowed);
        EXPECT_EQ(w.first, k.first) << k.name;
        EXPECT_EQ(w.count, k.count) << k.name;
        EXPECT_EQ(w.zoomed, k.first != 120 || k.count != 10000) << k.name;
    }
}

TEST(ViewWindow, LiveZoomNeedsALongerRecord) {
    auto c = tenK();
    EXPECT_TRUE(zoomAllowed(*c, true));
    EXPECT_FALSE(zoomAllowed(*c, false));
    c->records[0].resize(SDK_RECORD_32K);
    EXPECT_TRUE(zoomAllowed(*c, false));
    c->roll = true;
    EXPECT_FALSE(zoomAllowed(*c, true));
}

// The screen window decimated here is the library's own display record.
TEST(ViewWindow, DecimatesAsTheLibrary) {
    const auto c = tenK();
    const AcquisitionSettings acq{0, 2, 15, 50, 10, 0};
    std::array<uint16_t, SDK_DISPLAY_LENGTH> library{};
    sdkveskdll::decimate(acq, library, c->records[0]);
    uint16_t ours[SDK_DISPLAY_LENGTH];
    decimateWindow(c->records[0].data(), c->windowFirst, c->windowCount, ours);
    for (size_t i = 0; i < SDK_DISPLAY_LENGTH; ++i)
        ASSERT_EQ(ours[i], library[i]) << "display entry " << i;
}

// Fewer entries than columns: the line through them, each entry at its
// time's place (a window of two entries spans two entries' time).
TEST(ViewWindow, DrawsThroughAFewEntries) {
    const std::vector<uint16_t> codes = {0, 100, 200, 65535};
    uint16_t display[SDK_DISPLAY_LENGTH];
    decimateWindow(codes.data(), 1, 2, display); // entries 100 and 200
    EXPECT_EQ(display[0], 100);
    EXPECT_EQ(display[125], 150);
    EXPECT_EQ(display[250], 200);
    EXPECT_EQ(display[499], 200);
    decimateWindow(codes.data(), 2, 2, display); // 200 down to code -1
    EXPECT_EQ(display[125], 100);
    EXPECT_EQ(display[250], 65535);
}

} // namespace
} // namespace viewer
