// Rendering on the native drawing surfaces with panels, colours, modes and
// codes of every value: the grid, the trace, the XY trace and the time-base
// table. The surface may hold a pen of the application's when a call starts.
//
// After every call: the pens it created are all deleted and what each
// displaced is selected back (the surface holds exactly the objects it held
// before, with the same one selected), every select and delete succeeded in
// the order GDI needs, every point lies in the plot area (one pixel beyond for
// dots), and the records drawn from are unchanged.
#include "fuzz_support.h"

#include "SDKVESKDLL_surface.h"
#include "platform/gdi.h"
#include "render/time_base_table.h"

#include <algorithm>
#include <vector>

namespace {

using fuzz::Guarded;

// The plot area, one unit wider on every side: dots lie one pixel right of
// their point or below it, and an edge taken as trunc(left + 10 x (PW x 0.1))
// can fall one short of the edge itself.
struct Bounds {
    int32_t xMin, xMax, yMin, yMax;
    explicit Bounds(const PanelRect &p) {
        const int32_t left = p.LeftMargin, right = int32_t{p.Width} - p.RightMargin;
        const int32_t top = p.TopMargin, bottom = int32_t{p.Height} - p.BottomMargin;
        xMin = std::min(left, right) - 1;
        xMax = std::max(left, right) + 1;
        yMin = std::min(top, bottom) - 1;
        yMax = std::max(top, bottom) + 1;
    }
    bool contains(int32_t x, int32_t y) const {
        return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
    }
};

// The recorder's operations, in storage kept from call to call: a grid's
// 228 operations are a block large enough that the allocator would map and
// unmap it each time.
const std::vector<SdkSurfaceOp> &opsOf(const SdkSurface *surface) {
    static std::vector<SdkSurfaceOp> ops;
    ops.resize(sdkSurfaceOpCount(surface));
    for (size_t i = 0; i < ops.size(); ++i)
        sdkSurfaceGetOp(surface, i, &ops[i]);
    return ops;
}

// Replays the selections of one call on the recorder: each pen is created,
// selected, selected out by the object it displaced and then deleted.
void checkObjectDiscipline(const std::vector<SdkSurfaceOp> &ops, uintptr_t selectedBefore) {
    std::vector<uintptr_t> live;
    uintptr_t selected = selectedBefore;
    std::vector<std::pair<uintptr_t, uintptr_t>> displacedBy; // pen, what it displaced
    for (const SdkSurfaceOp &op : ops) {
        switch (op.kind) {
        case SDK_SURFACE_CREATE_PEN:
            FUZZ_CHECK(op.result != 0 && op.penWidth == 1);
            FUZZ_CHECK(op.penStyle == sdk::platform::PenSolid ||
                       op.penStyle == sdk::platform::PenDot);
            live.push_back(op.result);
            break;
        case SDK_SURFACE_SELECT_OBJECT: {
            FUZZ_CHECK(op.result == selected);
            const auto own = std::find(live.begin(), live.end(), op.object);
            if (own != live.end()) {
                displacedBy.emplace_back(op.object, selected);
            } else {
                // Selecting back: the object the selected pen displaced.
                const auto pen = std::find_if(displacedBy.begin(), displacedBy.end(),
                                              [&](const auto &d) { return d.first == selected; });
                FUZZ_CHECK(pen != displacedBy.end() && pen->second == op.object);
                displacedBy.erase(pen);
            }
            selected = op.object;
            break;
        }
        case SDK_SURFACE_DELETE_OBJECT: {
            FUZZ_CHECK(op.result == 1 && op.object != selected);
            const auto own = std::find(live.begin(), live.end(), op.object);
            FUZZ_CHECK(own != live.end());
            live.erase(own);
            break;
        }
        default:
            break;
        }
    }
    FUZZ_CHECK(live.empty() && displacedBy.empty() && selected == selectedBefore);
}

struct Target {
    SdkSurface *surface = nullptr;
    bool recorder = false;
    uintptr_t applicationPen = 0;

    explicit Target(FuzzedDataProvider &in) {
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            surface = sdkSurfaceCreateRaster(in.ConsumeIntegralInRange<int32_t>(1, 700),
                                             in.ConsumeIntegralInRange<int32_t>(1, 500));
            break;
        case 1:
            break; // a null target: every drawing call fails, the export still returns 1
        default:
            surface = sdkSurfaceCreateRecorder();
            recorder = true;
            break;
        }
        if (surface && in.ConsumeBool()) {
            sdkSurfaceSetBackground(surface,
                                    in.ConsumeBool() ? SDK_SURFACE_OPAQUE : SDK_SURFACE_TRANSPARENT,
                                    in.ConsumeIntegral<uint32_t>());
        }
        if (surface && in.ConsumeBool()) {
            applicationPen = sdk::platform::createPen(surface, sdk::platform::PenSolid, 1, 0xFF);
            sdk::platform::selectObject(surface, applicationPen);
        }
    }
    ~Target() {
        if (applicationPen != 0) {
            sdk::platform::selectObject(surface, SDK_SURFACE_STOCK_PEN);
            sdk::platform::deleteObject(surface, applicationPen);
        }
        sdkSurfaceDestroy(surface);
    }
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;
};

// Draws, then checks what the surface holds and what the call did to it.
template <typename Draw>
void drawAndCheck(Target &t, const PanelRect &panel, size_t maxOps, size_t exactOps, Draw draw) {
    const size_t liveBefore = t.surface ? sdkSurfaceLiveObjects(t.surface) : 0;
    const uintptr_t selectedBefore = t.surface ? sdkSurfaceSelectedObject(t.surface) : 0;
    if (t.recorder) sdkSurfaceClearOps(t.surface);
    FUZZ_CHECK(draw() == 1);
    if (!t.surface) return;
    FUZZ_CHECK(sdkSurfaceLiveObjects(t.surface) == liveBefore);
    FUZZ_CHECK(sdkSurfaceSelectedObject(t.surface) == selectedBefore);
    if (!t.recorder) return;
    FUZZ_CHECK(sdkSurfaceOpsLost(t.surface) == 0);
    const std::vector<SdkSurfaceOp> &ops = opsOf(t.surface);
    FUZZ_CHECK(ops.size() <= maxOps);
    if (exactOps != 0) FUZZ_CHECK(ops.size() == exactOps);
    checkObjectDiscipline(ops, selectedBefore);
    const Bounds bounds(panel);
    for (const SdkSurfaceOp &op : ops) {
        if (op.kind == SDK_SURFACE_MOVE_TO || op.kind == SDK_SURFACE_LINE_TO)
            FUZZ_CHECK(bounds.contains(op.x, op.y));
    }
}

void codesFrom(FuzzedDataProvider &in, Guarded<uint16_t> &codes) {
    // Mostly screen codes, with the classes the trace tells apart mixed in.
    fuzz::SampleSource::from(in).fill(codes.data(), codes.size());
    const size_t specials = in.ConsumeIntegralInRange<size_t>(0, 16);
    for (size_t k = 0; k < specials; ++k) {
        const size_t i = in.ConsumeIntegralInRange<size_t>(0, codes.size() - 1);
        constexpr uint16_t kClasses[] = {0, 1, 254, 255, 256, 299, 300, 65535};
        codes[i] = in.PickValueInArray(kClasses);
    }
}

void callDrawing(Target &t, FuzzedDataProvider &in) {
    Guarded<PanelRect> panel;
    if (in.ConsumeBool()) {
        fuzz::fillRecord(in, *panel);
    } else {
        *panel = {in.ConsumeIntegralInRange<uint16_t>(0, 800),
                  in.ConsumeIntegralInRange<uint16_t>(0, 600),
                  in.ConsumeIntegralInRange<uint16_t>(0, 40),
                  in.ConsumeIntegralInRange<uint16_t>(0, 40),
                  in.ConsumeIntegralInRange<uint16_t>(0, 40),
                  in.ConsumeIntegralInRange<uint16_t>(0, 40)};
    }
    const PanelRect panelBefore = *panel;
    const uint16_t mode = in.ConsumeBool() ? 1 : in.ConsumeIntegral<uint16_t>();

    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        drawAndCheck(t, panelBefore, 228, 228,
                     [&] { return sdMainPanelDrawGrid(t.surface, panel.data()); });
        break;
    case 1: {
        Guarded<uint16_t> display(SDK_DISPLAY_LENGTH);
        codesFrom(in, display);
        Guarded<TraceColor> color;
        fuzz::fillRecord(in, *color);
        const std::vector<uint16_t> before = display.snapshot();
        const TraceColor colorBefore = *color;
        drawAndCheck(t, panelBefore, 4 + 4 * (SDK_DISPLAY_LENGTH - 1), 0, [&] {
            return sdDisplayData(t.surface, panel.data(), mode, display.data(), color.data());
        });
        FUZZ_CHECK(display.guardsIntact() && color.guardsIntact() && display.equals(before));
        FUZZ_CHECK(std::memcmp(color.data(), &colorBefore, sizeof colorBefore) == 0);
        if (t.recorder) {
            SdkSurfaceOp pen{};
            FUZZ_CHECK(sdkSurfaceGetOp(t.surface, 0, &pen) && pen.kind == SDK_SURFACE_CREATE_PEN);
            const uint32_t expected = (colorBefore.Blue & 0xFFu) << 16 |
                                      (colorBefore.Green & 0xFFu) << 8 | (colorBefore.Red & 0xFFu);
            FUZZ_CHECK(pen.penColor == expected);
        }
        break;
    }
    default: {
        Guarded<uint16_t> ch1(SDK_ROLL_LENGTH), ch2(SDK_ROLL_LENGTH);
        codesFrom(in, ch1);
        codesFrom(in, ch2);
        const std::vector<uint16_t> before1 = ch1.snapshot(), before2 = ch2.snapshot();
        drawAndCheck(t, panelBefore, 4 + 2 * 1000, 0, [&] {
            return sdDisplayDataXYMode(t.surface, panel.data(), mode, ch1.data(), ch2.data());
        });
        FUZZ_CHECK(ch1.guardsIntact() && ch2.guardsIntact());
        FUZZ_CHECK(ch1.equals(before1) && ch2.equals(before2));
        break;
    }
    }
    FUZZ_CHECK(panel.guardsIntact());
    FUZZ_CHECK(std::memcmp(panel.data(), &panelBefore, sizeof panelBefore) == 0);
}

void callDisplaySampling(FuzzedDataProvider &in) {
    Guarded<double> timePerDivision;
    *timePerDivision = -1.0;
    const uint16_t timeBase = fuzz::field(in, 26);
    const double rate = sdDisplaySampling(
        in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(), fuzz::field(in, 3), timeBase,
        in.ConsumeIntegral<int32_t>(), timePerDivision.data());
    FUZZ_CHECK(timePerDivision.guardsIntact());
    const sdk::render::TimeBaseRow &row = sdk::render::timeBaseRow(timeBase);
    FUZZ_CHECK(rate == row.singleRate || (row.dualRate != 0 && rate == row.dualRate));
    FUZZ_CHECK(*timePerDivision > 0 && *timePerDivision <= 1.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    Target target(in);
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
            callDisplaySampling(in);
        else
            callDrawing(target, in);
    }
    return 0;
}
