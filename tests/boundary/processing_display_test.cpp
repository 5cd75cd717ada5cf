// sdGetDisplayData: each column geometry's window and the order of each
// column's pair.
#include "SDKVESKDLL.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Record = std::vector<uint16_t>;

// record[i] = i: every column rises, so its pair is (first entry, last entry)
// and shows where the window starts and how wide a column is.
TEST(DisplayDecimation, WindowAndColumnWidthByGeometry) {
    struct Case {
        uint16_t recordLength, timeBase, position;
        int start, width;
    } cases[] = {
        {10, 5, 0, 0, 40},
        {10, 5, 1, 2, 40},
        {10, 5, 50, 120, 40},
        {10, 5, 100, 240, 40},
        {10, 13, 50, 120, 40},
        {32, 13, 50, 3884, 100},
        {32, 16, 0, 0, 100},
        {32, 14, 100, 12768, 80},
        {32, 22, 100, 7768, 100},
        {32, 24, 50, 6384, 80},
        {0, 19, 77, 5981, 100},
        // Time bases without a width of their own.
        {32, 0, 50, 120, 40},
        {32, 10, 100, 240, 40},
        {32, 11, 50, 6384, 80},
        {32, 12, 100, 12768, 80},
        {32, 25, 100, 12768, 80},
        {32, 65535, 0, 0, 80},
        // A position above 100 counts as 100.
        {10, 5, 101, 240, 40},
        {32, 13, 65535, 7768, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.recordLength << " " << c.timeBase << " " << c.position);
        Record record(c.recordLength == 10 ? 10240 : 32768);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint16_t>(i);
        Record display(500, 0xAAAA);
        AcquisitionSettings acq{0, 0, c.timeBase, c.position, c.recordLength, 0};
        EXPECT_EQ(sdGetDisplayData(&acq, display.data(), record.data()), 1);
        for (int k = 0; k < 250; ++k) {
            ASSERT_EQ(display[2 * k], c.start + k * c.width) << k;
            ASSERT_EQ(display[2 * k + 1], c.start + k * c.width + c.width - 1) << k;
        }
    }
}

TEST(DisplayDecimation, PairsInTheOrderTheirCodesFirstOccur) {
    struct Case {
        const char *name;
        std::vector<uint16_t> head; // then `rest` to the column's end
        uint16_t rest;
        uint16_t first, second;
    } cases[] = {
        {"flat", {}, 128, 128, 128},
        {"maximum before minimum", {50, 200, 10, 200}, 100, 200, 10},
        {"first minimum counts", {100, 20, 200, 20}, 100, 20, 200},
        {"unsigned: 65535 is largest", {100, 3, 65535}, 100, 3, 65535},
        {"wrapped code first", {65535, 0}, 128, 65535, 0},
    };
    Record record(10240, 0);
    auto column = [&](int k) { return record.begin() + 40 * k; };
    // Column 0 rises 10..49, column 1 falls 49..10; the cases follow.
    for (int j = 0; j < 40; ++j) {
        column(0)[j] = static_cast<uint16_t>(10 + j);
        column(1)[j] = static_cast<uint16_t>(49 - j);
    }
    for (size_t c = 0; c < std::size(cases); ++c) {
        auto it = column(2 + static_cast<int>(c));
        std::fill(it, it + 40, cases[c].rest);
        std::copy(cases[c].head.begin(), cases[c].head.end(), it);
    }
    Record display(500);
    AcquisitionSettings acq{0, 0, 5, 0, 10, 0};
    sdGetDisplayData(&acq, display.data(), record.data());
    EXPECT_EQ(display[0], 10);
    EXPECT_EQ(display[1], 49);
    EXPECT_EQ(display[2], 49);
    EXPECT_EQ(display[3], 10);
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        EXPECT_EQ(display[4 + 2 * c], cases[c].first);
        EXPECT_EQ(display[5 + 2 * c], cases[c].second);
    }
}

} // namespace
