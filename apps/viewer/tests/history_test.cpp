// The history keeps the newest records up to its length, newest first, and
// no roll frames.
#include "capture_fixture.h"
#include "history.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(History, KeepsTheNewestRecords) {
    History history(3);
    for (uint64_t n = 1; n <= 5; ++n) {
        auto c = makeCapture(std::vector<uint16_t>(100), std::vector<uint16_t>(100));
        c->sequence = n;
        history.add(c);
    }
    auto roll = makeCapture(std::vector<uint16_t>(501), std::vector<uint16_t>(501));
    roll->roll = true;
    history.add(roll);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.at(0)->sequence, 5u);
    EXPECT_EQ(history.at(2)->sequence, 3u);
    EXPECT_EQ(history.at(3), nullptr);
    EXPECT_EQ(history.bytes(), 3u * 2 * 100 * sizeof(uint16_t));
}

} // namespace
} // namespace viewer
