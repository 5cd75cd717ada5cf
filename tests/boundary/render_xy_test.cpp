// sdDisplayDataXYMode: the calls two roll records make, line and dot mode.
#include "render_ops.hpp"

#include <vector>

namespace {

using namespace render_test;

// PW = 500, PH = 256: xs = 1.5625, y(b) = 265 - b.
constexpr PanelRect kUnitPanel{520, 276, 10, 10, 10, 10};
constexpr uint16_t kLines = 1, kDots = 0;
constexpr uint32_t kCyan = 0xFAFA64;

using Record = std::vector<uint16_t>;

Record filled(uint16_t code) { return Record(SDK_ROLL_LENGTH, code); }

Record modulo256() {
    Record r(SDK_ROLL_LENGTH);
    for (size_t n = 0; n < r.size(); ++n)
        r[n] = static_cast<uint16_t>(n % 256);
    return r;
}

Ops drawXy(uint16_t mode, Record ch1, Record ch2) {
    PanelRect panel = kUnitPanel;
    return drawnOps([&](SdkDeviceContext dc) {
        return sdDisplayDataXYMode(dc, &panel, mode, ch1.data(), ch2.data());
    });
}

Ops head(const Ops &ops, size_t count) { return Ops(ops.begin(), ops.begin() + count); }

TEST(RenderXy, ChannelOneSpansEightDivisions) {
    struct Case {
        uint16_t code;
        int32_t x;
    } cases[] = {{0, 60}, {128, 260}, {255, 458}};
    for (const Case &c : cases) {
        const Ops ops = drawXy(kLines, filled(c.code), filled(128));
        ASSERT_EQ(ops.size(), 1u + 1 + 1 + 999 + 1 + 1) << c.code;
        EXPECT_EQ(ops[2], moveTo(c.x, 137)) << c.code;
    }
}

TEST(RenderXy, FlatRecordsLineMode) {
    Ops body{moveTo(260, 137)};
    for (int k = 2; k <= 1000; ++k)
        body.push_back(lineTo(260, 137));
    EXPECT_TRUE(sameOps(drawXy(kLines, filled(128), filled(128)), [&] {
        Ops ops{createPen(0, kCyan), select(0)};
        ops.insert(ops.end(), body.begin(), body.end());
        append(ops, {select(kStockPen), deleteObject(0)});
        return ops;
    }()));
}

TEST(RenderXy, FlatRecordsDotModeDrawsEveryVisit) {
    Ops body;
    for (int k = 1; k <= 1000; ++k)
        append(body, {moveTo(261, 137), lineTo(261, 138)});
    EXPECT_TRUE(sameOps(drawXy(kDots, filled(128), filled(128)), withPen(0, kCyan, body)));
}

TEST(RenderXy, PairsAreVisitedTwiceAndSkippedPairsDoNotBreakTheLine) {
    // Pair n lies at (10 + trunc((n + 32) * 1.5625), 265 - n): pair 0 at
    // (60, 265), 1 at (61, 264), 2 at (63, 263), 3 at (64, 262).
    const Ops all = drawXy(kLines, modulo256(), modulo256());
    EXPECT_TRUE(sameOps(head(all, 9), {createPen(0, kCyan), select(0), moveTo(60, 265),
                                       lineTo(61, 264), lineTo(61, 264), lineTo(63, 263),
                                       lineTo(63, 263), lineTo(64, 262), lineTo(64, 262)}));
    EXPECT_EQ(all.size(), 1u + 1 + 1 + 999 + 1 + 1);

    Record ch1 = modulo256();
    ch1[2] = 300;
    const Ops skipped = drawXy(kLines, ch1, modulo256());
    EXPECT_TRUE(
        sameOps(head(skipped, 7), {createPen(0, kCyan), select(0), moveTo(60, 265), lineTo(61, 264),
                                   lineTo(61, 264), lineTo(64, 262), lineTo(64, 262)}));
}

TEST(RenderXy, NothingToDraw) {
    struct Case {
        const char *name;
        uint16_t mode;
        Record ch1, ch2;
    } cases[] = {
        {"channel 1 above 255, lines", kLines, filled(256), filled(0)},
        {"channel 2 above 255, lines", kLines, filled(0), filled(0xFFFF)},
        {"both above 255, dots", kDots, filled(300), filled(300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameOps(drawXy(c.mode, c.ch1, c.ch2), withPen(0, kCyan, {})));
    }
}

TEST(RenderXy, DotModeStartsWithTheFirstDrawnPair) {
    Record ch1 = filled(300);
    ch1[250] = 0;
    ch1[500] = 255; // pair 500 is visited once, by k = 1000
    const Ops ops = drawXy(kDots, ch1, filled(0));
    EXPECT_TRUE(sameOps(ops, withPen(0, kCyan,
                                     {moveTo(61, 265), lineTo(61, 266), moveTo(61, 265),
                                      lineTo(61, 266), moveTo(459, 265), lineTo(459, 266)})));
}

} // namespace
