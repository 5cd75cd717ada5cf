// Persistence: a trace's pixel stays dimmed after the trace has moved, for
// its time or for good, and only the frames kept leave it.
#include "persistence.h"

#include <gtest/gtest.h>

#include <vector>

namespace viewer {
namespace {

constexpr uint32_t kTrace = 0x0000DCFF; // channel 1's colour
constexpr uint32_t kGrid = 0x646464;

TEST(Persistence, KeepsWhatTracesLit) {
    struct Case {
        const char *name;
        bool infinite;
        double later; // seconds after the trace lit the pixel
        bool stays;   // the pixel still shows it
    };
    for (const Case &c :
         {Case{"timed, soon", false, 0.1, true}, Case{"timed, past", false, 1.5, false},
          Case{"infinite", true, 1000, true}}) {
        Persistence p({kTrace});
        std::vector<uint32_t> lit = {kTrace, kGrid, 0};
        p.composite(lit, 10, true, c.infinite, 1);
        std::vector<uint32_t> moved = {0, kGrid, kTrace};
        p.composite(moved, 10 + c.later, true, c.infinite, 1);
        const uint32_t left = moved[0];
        EXPECT_EQ(left != 0, c.stays) << c.name;
        if (c.stays) {
            EXPECT_NE(left, kTrace) << c.name << ": dimmer than the newest";
            EXPECT_LT(left & 0xFF, kTrace & 0xFF) << c.name;
        }
        EXPECT_EQ(moved[1], kGrid) << c.name;
        EXPECT_EQ(moved[2], kTrace) << c.name << ": the newest trace as drawn";
    }
}

TEST(Persistence, OnlyKeptFramesAndUntilCleared) {
    Persistence p({kTrace});
    std::vector<uint32_t> seen = {kTrace, 0};
    p.composite(seen, 1, false, true, 1); // drawn again, not a new record
    std::vector<uint32_t> after = {0, 0};
    p.composite(after, 1.1, true, true, 1);
    EXPECT_EQ(after[0], 0u);
    std::vector<uint32_t> kept = {kTrace, 0};
    p.composite(kept, 2, true, true, 1);
    p.clear();
    after = {0, 0};
    p.composite(after, 2.1, true, true, 1);
    EXPECT_EQ(after[0], 0u);
}

} // namespace
} // namespace viewer
