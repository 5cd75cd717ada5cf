// sdMainPanelDrawGrid: every call it makes on the drawing target, natively on
// a recorder and on Windows through a metafile DC.
#include "render_ops.hpp"

#include <vector>

namespace {

using namespace render_test;

constexpr uint32_t kGrey = 0x646464;
constexpr int32_t kDot = 2, kSolid = 0;

Ops drawGrid(PanelRect panel) {
    return drawnOps([&](SdkDeviceContext dc) { return sdMainPanelDrawGrid(dc, &panel); });
}

// A grid call is: dotted pen, 9 horizontal and 11 vertical lines, dotted pen
// released, solid pen, 40 horizontal and 50 vertical ticks, solid pen released.
struct GridParts {
    Ops horizontal, vertical, horizontalTicks, verticalTicks;
};

GridParts split(const Ops &ops) {
    GridParts parts;
    if (ops.size() != 228) {
        ADD_FAILURE() << ops.size() << " ops, want 228";
        return parts;
    }
    auto slice = [&](size_t from, size_t count) {
        return Ops(ops.begin() + from, ops.begin() + from + count);
    };
    EXPECT_TRUE(sameOps(slice(0, 2), {createPen(kDot, kGrey), select(0)}));
    parts.horizontal = slice(2, 18);
    parts.vertical = slice(20, 22);
    EXPECT_TRUE(sameOps(slice(42, 4),
                        {select(kStockPen), deleteObject(0), createPen(kSolid, kGrey), select(1)}));
    parts.horizontalTicks = slice(46, 80);
    parts.verticalTicks = slice(126, 100);
    EXPECT_TRUE(sameOps(slice(226, 2), {select(kStockPen), deleteObject(1)}));
    return parts;
}

Ops horizontalLines(const std::vector<int32_t> &ys, int32_t x0, int32_t x1) {
    Ops ops;
    for (int32_t y : ys)
        append(ops, {moveTo(x0, y), lineTo(x1, y)});
    return ops;
}

Ops verticalLines(const std::vector<int32_t> &xs, int32_t y0, int32_t y1) {
    Ops ops;
    for (int32_t x : xs)
        append(ops, {moveTo(x, y0), lineTo(x, y1)});
    return ops;
}

std::vector<int32_t> steps(int32_t first, int32_t step, int count) {
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i * step);
    return v;
}

TEST(RenderGrid, SquareDivisionsOf50) {
    const GridParts g = split(drawGrid({520, 420, 10, 10, 10, 10}));
    EXPECT_TRUE(sameOps(g.horizontal, horizontalLines(steps(10, 50, 9), 10, 510)));
    EXPECT_TRUE(sameOps(g.vertical, verticalLines(steps(10, 50, 11), 10, 410)));
    EXPECT_TRUE(sameOps(g.horizontalTicks, horizontalLines(steps(10, 10, 40), 255, 265)));
    EXPECT_TRUE(sameOps(g.verticalTicks, verticalLines(steps(10, 10, 50), 205, 215)));
}

// Fractional spacings: truncation, not rounding, places the lines.
TEST(RenderGrid, FractionalSpacingsTruncate) {
    const GridParts g = split(drawGrid({517, 413, 7, 5, 6, 9}));
    EXPECT_TRUE(
        sameOps(g.horizontal, horizontalLines({6, 55, 105, 155, 205, 254, 304, 354, 404}, 7, 512)));
    EXPECT_TRUE(sameOps(
        g.vertical, verticalLines({7, 57, 108, 158, 209, 259, 310, 360, 411, 461, 512}, 6, 404)));
    // tx = 5 about the centre column 259, ty = 4 about the centre row 205.
    EXPECT_TRUE(sameOps(Ops(g.horizontalTicks.begin(), g.horizontalTicks.begin() + 6),
                        horizontalLines({6, 15, 25}, 254, 264)));
    for (size_t i = 0; i < g.verticalTicks.size(); i += 2) {
        EXPECT_EQ(g.verticalTicks[i].b, 201) << i;
        EXPECT_EQ(g.verticalTicks[i + 1].b, 209) << i;
    }
    EXPECT_EQ(g.verticalTicks[0], moveTo(7, 201));
}

TEST(RenderGrid, ZeroPlotHeightCollapsesOntoTheTopRow) {
    const GridParts g = split(drawGrid({520, 20, 10, 10, 10, 10}));
    EXPECT_TRUE(sameOps(g.horizontal, horizontalLines(std::vector<int32_t>(9, 10), 10, 510)));
    EXPECT_TRUE(sameOps(g.vertical, verticalLines(steps(10, 50, 11), 10, 10)));
    EXPECT_TRUE(
        sameOps(g.horizontalTicks, horizontalLines(std::vector<int32_t>(40, 10), 255, 265)));
    EXPECT_TRUE(sameOps(g.verticalTicks, [] {
        Ops ops; // ty = 0: zero-length ticks on the centre row
        for (int32_t x : steps(10, 10, 50))
            append(ops, {moveTo(x, 10), lineTo(x, 10)});
        return ops;
    }()));
}

// Margins wider than the panel: a negative plot width, drawn where the rules
// put it; negative products and the negative centre sum truncate toward zero.
TEST(RenderGrid, NegativePlotWidthTruncatesTowardZero) {
    const GridParts g = split(drawGrid({0, 420, 0, 25, 10, 10})); // right edge -25, e = -2.5
    EXPECT_TRUE(sameOps(g.horizontal, horizontalLines(steps(10, 50, 9), 0, -25)));
    EXPECT_TRUE(sameOps(
        g.vertical, verticalLines({0, -2, -5, -7, -10, -12, -15, -17, -20, -22, -25}, 10, 410)));
    // cx = -25 / 2 = -12; tx = trunc(-0.25) = 0.
    EXPECT_EQ(g.horizontalTicks[0], moveTo(-12, 10));
    EXPECT_EQ(g.horizontalTicks[1], lineTo(-12, 10));
    // Tick k at trunc(-0.5 k): 0, 0, -1, -1, -2.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g.verticalTicks[2 * k].a, -(k / 2)) << k;
}

// No target to draw on: nothing is drawn, nothing fails.
TEST(RenderGrid, DrawingExportsReturnOneOnANullTarget) {
    PanelRect panel{520, 420, 10, 10, 10, 10};
    std::vector<uint16_t> codes(SDK_ROLL_LENGTH, 128);
    TraceColor color{1, 2, 3};
    EXPECT_EQ(sdMainPanelDrawGrid(nullptr, &panel), 1);
    EXPECT_EQ(sdDisplayData(nullptr, &panel, 1, codes.data(), &color), 1);
    EXPECT_EQ(sdDisplayDataXYMode(nullptr, &panel, 1, codes.data(), codes.data()), 1);
}

} // namespace
