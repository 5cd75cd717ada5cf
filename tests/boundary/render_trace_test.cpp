// sdDisplayData: the calls a display record makes, line and dot mode.
#include "render_ops.hpp"

#include <functional>
#include <vector>

namespace {

using namespace render_test;

// PW = 500, PH = 256: x(i) = 10 + i, y(v) = 265 - v.
constexpr PanelRect kUnitPanel{520, 276, 10, 10, 10, 10};
constexpr uint16_t kLines = 1, kDots = 0;
constexpr int32_t kSolid = 0;

using Record = std::vector<uint16_t>;

Record filled(uint16_t code) { return Record(SDK_DISPLAY_LENGTH, code); }

Record with(Record r, size_t index, uint16_t code) {
    r[index] = code;
    return r;
}

Ops drawTrace(PanelRect panel, uint16_t mode, Record display, TraceColor color) {
    return drawnOps([&](SdkDeviceContext dc) {
        return sdDisplayData(dc, &panel, mode, display.data(), &color);
    });
}

Ops segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int times) {
    Ops ops;
    for (int t = 0; t < times; ++t) {
        ops.push_back(moveTo(x0, y0));
        ops.push_back(lineTo(x1, y1));
    }
    return ops;
}

// Segments 1..499 on the unit panel; times(i) says how often segment i is drawn.
Ops unitSegments(const Record &r, const std::function<int(int)> &times) {
    auto row = [](uint16_t v) { return v > 255 ? 10 : 265 - v; };
    Ops ops;
    for (int i = 1; i < SDK_DISPLAY_LENGTH; ++i) {
        Ops s = segment(9 + i, row(r[i - 1]), 10 + i, row(r[i]), times(i));
        ops.insert(ops.end(), s.begin(), s.end());
    }
    return ops;
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr TraceColor kWhiteTrace{255, 255, 255};

TEST(RenderTrace, LineModeCases) {
    const Record around270 = with(filled(100), 3, 270);
    const Record around300 = with(filled(100), 3, 300);
    Record alternating(SDK_DISPLAY_LENGTH);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = i % 2 ? 255 : 0;
    struct Case {
        const char *name;
        Record display;
        Ops body;
    } cases[] = {
        {"flat 128: each segment twice", filled(128),
         unitSegments(filled(128), [](int) { return 2; })},
        {"code 270 drawn once on the top edge", around270,
         unitSegments(around270, [](int i) { return i == 3 || i == 4 ? 1 : 2; })},
        {"code 300 leaves out both its segments", around300,
         unitSegments(around300, [](int i) { return i == 3 || i == 4 ? 0 : 2; })},
        {"alternating 0 and 255: every segment twice", alternating,
         unitSegments(alternating, [](int) { return 2; })},
        {"all 255: nothing", filled(255), {}},
        {"all 0: nothing", filled(0), {}},
        {"run of equal codes above 255: nothing", filled(280), {}},
        {"two codes above 255 that differ: not drawn", with(with(filled(0), 10, 260), 11, 270),
         // 0 -> 260 once, 260 -> 270 not at all, 270 -> 0 once
         [] {
             Ops ops = segment(19, 265, 20, 10, 1);
             Ops back = segment(21, 10, 22, 265, 1);
             ops.insert(ops.end(), back.begin(), back.end());
             return ops;
         }()},
        {"code 299 is still on the top edge", with(filled(0), 5, 299),
         [] {
             Ops ops = segment(14, 265, 15, 10, 1);
             Ops back = segment(15, 10, 16, 265, 1);
             ops.insert(ops.end(), back.begin(), back.end());
             return ops;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameOps(drawTrace(kUnitPanel, kLines, c.display, kWhiteTrace),
                            withPen(kSolid, kWhite, c.body)));
    }
}

TEST(RenderTrace, FlatRecordMakesTheCountedCalls) {
    const Ops ops = drawTrace(kUnitPanel, kLines, filled(128), kWhiteTrace);
    ASSERT_EQ(ops.size(), 1u + 2 + 998 + 998 + 1);
    EXPECT_EQ(ops[2], moveTo(10, 137));
    EXPECT_EQ(ops[3], lineTo(11, 137));
    EXPECT_EQ(ops[ops.size() - 3], lineTo(509, 137));
}

TEST(RenderTrace, DotModeCases) {
    // PW = 500, PH = 256 with margins 5: x(i) = 5 + i, y(v) = 260 - v.
    constexpr PanelRect panel{510, 266, 5, 5, 5, 5};
    Record ramp(SDK_DISPLAY_LENGTH);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint16_t>(i);
    Ops rampDots;
    for (int32_t i = 1; i <= 254; ++i)
        append(rampDots, {moveTo(6 + i, 260 - i), lineTo(6 + i, 261 - i)});
    struct Case {
        const char *name;
        uint16_t mode;
        Record display;
        Ops body;
    } cases[] = {
        {"ramp: codes 1..254 only, one pixel right", kDots, ramp, rampDots},
        {"any mode but 1 draws dots", 2, ramp, rampDots},
        {"mode 0xFFFF draws dots", 0xFFFF, ramp, rampDots},
        {"all 255: nothing", kDots, filled(255), {}},
        {"all 0: nothing", kDots, filled(0), {}},
        {"code 0 of the record is never drawn", kDots, with(filled(0), 0, 100), {}},
        {"a code above 255: nothing", kDots, with(filled(0), 7, 256), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameOps(drawTrace(panel, c.mode, c.display, kWhiteTrace),
                            withPen(kSolid, kWhite, c.body)));
    }
}

TEST(RenderTrace, PenTakesTheLowByteOfEachComponent) {
    struct Case {
        TraceColor color;
        uint32_t pen;
    } cases[] = {
        {{511, 128, 16}, 0x1080FF},
        {{0x1234, 0xFF00, 0x0101}, 0x010034},
        {{0, 0, 0}, 0x000000},
    };
    for (const Case &c : cases) {
        const Ops ops = drawTrace(kUnitPanel, kLines, filled(0), c.color);
        EXPECT_TRUE(sameOps(ops, withPen(kSolid, c.pen, {}))) << std::hex << c.pen;
    }
}

} // namespace
