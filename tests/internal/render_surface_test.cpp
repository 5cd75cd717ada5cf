// The native drawing surfaces: the device-context semantics the drawing code
// relies on, the background of dotted lines, and PNG output.
#if !defined(_WIN32)

#include "SDKVESKDLL_surface.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace gdi = sdk::platform;

struct Surface {
    SdkSurface *s;
    explicit Surface(SdkSurface *surface) : s(surface) {}
    ~Surface() { sdkSurfaceDestroy(s); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    SdkSurfaceOp op(size_t i) const {
        SdkSurfaceOp o{};
        EXPECT_EQ(sdkSurfaceGetOp(s, i, &o), 1) << i;
        return o;
    }
};

TEST(RenderSurface, ObjectsBehaveAsOnADeviceContext) {
    Surface r(sdkSurfaceCreateRecorder());
    ASSERT_NE(r.s, nullptr);
    EXPECT_EQ(sdkSurfaceSelectedObject(r.s), SDK_SURFACE_STOCK_PEN);

    const uintptr_t dot = gdi::createPen(r.s, gdi::PenDot, 1, 0x646464);
    const uintptr_t solid = gdi::createPen(r.s, gdi::PenSolid, 1, 0x00FF00);
    EXPECT_NE(dot, 0u);
    EXPECT_NE(dot, solid);
    EXPECT_NE(dot, SDK_SURFACE_STOCK_PEN);
    EXPECT_EQ(sdkSurfaceLiveObjects(r.s), 2u);

    auto state = [&](size_t live, uintptr_t selected) {
        EXPECT_EQ(sdkSurfaceLiveObjects(r.s), live);
        EXPECT_EQ(sdkSurfaceSelectedObject(r.s), selected);
    };
    auto deleted = [&](uintptr_t object) {
        gdi::deleteObject(r.s, object);
        return r.op(sdkSurfaceOpCount(r.s) - 1).result;
    };
    EXPECT_EQ(gdi::selectObject(r.s, dot), SDK_SURFACE_STOCK_PEN);
    EXPECT_EQ(gdi::selectObject(r.s, solid), dot);
    EXPECT_EQ(deleted(solid), 0u) << "the selected pen stays alive";
    state(2, solid);
    EXPECT_EQ(gdi::selectObject(r.s, 0xBAD), 0u) << "an unknown object changes nothing";
    state(2, solid);
    EXPECT_EQ(gdi::selectObject(r.s, SDK_SURFACE_STOCK_PEN), solid);
    EXPECT_EQ(deleted(solid), 1u);
    state(1, SDK_SURFACE_STOCK_PEN);
    EXPECT_EQ(deleted(solid), 0u) << "deleted twice";
    EXPECT_EQ(deleted(SDK_SURFACE_STOCK_PEN), 1u) << "the stock pen: accepted, nothing happens";
    state(1, SDK_SURFACE_STOCK_PEN);

    // Every call is in the record with its arguments and result.
    ASSERT_EQ(sdkSurfaceOpCount(r.s), 2u + 8);
    const SdkSurfaceOp pen = r.op(0);
    EXPECT_EQ(pen.kind, SDK_SURFACE_CREATE_PEN);
    EXPECT_EQ(pen.penStyle, gdi::PenDot);
    EXPECT_EQ(pen.penWidth, 1);
    EXPECT_EQ(pen.penColor, 0x646464u);
    EXPECT_EQ(pen.result, dot);
    const SdkSurfaceOp second = r.op(3);
    EXPECT_EQ(second.kind, SDK_SURFACE_SELECT_OBJECT);
    EXPECT_EQ(second.object, solid);
    EXPECT_EQ(second.result, dot);
    sdkSurfaceClearOps(r.s);
    EXPECT_EQ(sdkSurfaceOpCount(r.s), 0u);
    EXPECT_EQ(sdkSurfaceLiveObjects(r.s), 1u);
    EXPECT_EQ(sdkSurfaceOpsLost(r.s), 0u);
}

TEST(RenderSurface, NullSurfaceFailsEveryCall) {
    EXPECT_EQ(gdi::createPen(nullptr, 0, 1, 0), 0u);
    EXPECT_EQ(gdi::selectObject(nullptr, SDK_SURFACE_STOCK_PEN), 0u);
    gdi::moveTo(nullptr, 1, 2);
    gdi::lineTo(nullptr, 3, 4);
    gdi::deleteObject(nullptr, 5);
    EXPECT_EQ(sdkSurfaceOpCount(nullptr), 0u);
    EXPECT_EQ(sdkSurfacePixels(nullptr), nullptr);
    EXPECT_EQ(sdkSurfaceSetBackground(nullptr, SDK_SURFACE_OPAQUE, 0), 0);
    sdkSurfaceDestroy(nullptr);
}

TEST(RenderSurface, RasterSizes) {
    const int32_t bad[][2] = {{0, 5}, {5, 0}, {-1, 10}, {10, -1}};
    for (const auto &size : bad)
        EXPECT_EQ(sdkSurfaceCreateRaster(size[0], size[1]), nullptr);
    Surface raster(sdkSurfaceCreateRaster(3, 2));
    ASSERT_NE(raster.s, nullptr);
    EXPECT_EQ(sdkSurfaceWidth(raster.s), 3);
    EXPECT_EQ(sdkSurfaceHeight(raster.s), 2);
    EXPECT_EQ(std::vector<uint32_t>(sdkSurfacePixels(raster.s), sdkSurfacePixels(raster.s) + 6),
              std::vector<uint32_t>(6, 0));
    Surface recorder(sdkSurfaceCreateRecorder());
    EXPECT_EQ(sdkSurfaceWidth(recorder.s), 0);
    EXPECT_EQ(sdkSurfacePixels(recorder.s), nullptr);
    EXPECT_EQ(sdkSurfaceWritePng(recorder.s, "unused.png"), 0);
}

// A dotted line on a 12 x 1 raster under each background setting; the raster
// starts 0x111111 so that untouched gaps show.
TEST(RenderSurface, DottedGapsFollowTheBackground) {
    constexpr uint32_t kInk = 0x0000FF, kUntouched = 0x111111;
    auto row = [](uint32_t on, uint32_t gap) {
        std::vector<uint32_t> r;
        for (int x = 0; x < 12; ++x)
            r.push_back(x % 6 < 3 ? on : gap);
        return r;
    };
    struct Case {
        const char *name;
        int32_t mode; // 0: leave the fresh surface's setting
        uint32_t color;
        int accepted;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"fresh surface: opaque white", 0, 0, 1, row(kInk, 0xFFFFFF)},
        {"opaque green", SDK_SURFACE_OPAQUE, 0x00FF00, 1, row(kInk, 0x00FF00)},
        {"transparent", SDK_SURFACE_TRANSPARENT, 0x00FF00, 1, row(kInk, kUntouched)},
        {"another mode is refused", 3, 0x00FF00, 0, row(kInk, 0xFFFFFF)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Surface raster(sdkSurfaceCreateRaster(12, 1));
        sdkSurfaceFill(raster.s, kUntouched);
        if (c.mode) {
            EXPECT_EQ(sdkSurfaceSetBackground(raster.s, c.mode, c.color), c.accepted);
        }
        gdi::ScopedPen pen(raster.s, gdi::PenDot, kInk);
        gdi::moveTo(raster.s, 0, 0);
        gdi::lineTo(raster.s, 12, 0);
        EXPECT_EQ(
            std::vector<uint32_t>(sdkSurfacePixels(raster.s), sdkSurfacePixels(raster.s) + 12),
            c.pixels);
    }
}

TEST(RenderSurface, PngHoldsThePixels) {
    Surface raster(sdkSurfaceCreateRaster(530, 430));
    PanelRect panel{520, 420, 10, 10, 10, 10};
    std::vector<uint16_t> display(SDK_DISPLAY_LENGTH);
    for (size_t i = 0; i < display.size(); ++i)
        display[i] = static_cast<uint16_t>(i % 256);
    TraceColor color{255, 128, 16};
    sdMainPanelDrawGrid(raster.s, &panel);
    sdDisplayData(raster.s, &panel, 1, display.data(), &color);

    const std::string path = ::testing::TempDir() + "render_surface_test.png";
    ASSERT_EQ(sdkSurfaceWritePng(raster.s, path.c_str()), 1);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 530u);
    EXPECT_EQ(image.height, 430u);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    std::remove(path.c_str());

    const uint32_t *pixels = sdkSurfacePixels(raster.s);
    size_t differing = 0, coloured = 0;
    for (size_t i = 0; i < size_t(530) * 430; ++i) {
        const uint32_t fromPng = rgb[3 * i] | rgb[3 * i + 1] << 8 | uint32_t{rgb[3 * i + 2]} << 16;
        differing += fromPng != pixels[i];
        coloured += pixels[i] == 0x1080FF;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(coloured, 0u);

    EXPECT_EQ(sdkSurfaceWritePng(raster.s, "/nonexistent-directory/x.png"), 0);
}

} // namespace

#endif
