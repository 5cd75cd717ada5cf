// The screen's way to the PNG of :DISPlay:DATA?: a frame message read back
// gives the pixels it was made of, and the PNG file holds them (read with
// libpng natively).
#include "frame_codec.h"
#include "screen_png.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <png.h>
#endif

#include <vector>

namespace viewer {
namespace {

// A screen of three colours with runs longer than 127 pixels (two-byte run lengths).
std::vector<uint32_t> pixels(int width, int height) {
    std::vector<uint32_t> p(size_t(width) * size_t(height), 0x000000);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y == height / 2)
                p[size_t(y) * width + x] = 0x646464;
            else if (x == y % width)
                p[size_t(y) * width + x] = 0x00DCFF;
    return p;
}

TEST(FrameCodec, AMessageReadsBackAsItsPixels) {
    const int width = 300, height = 40;
    const std::vector<uint32_t> p = pixels(width, height);
    IndexedScreen s;
    ASSERT_TRUE(decodeFrame(encodeFrame(R"({"frame":1})", p.data(), width, height), s));
    ASSERT_EQ(s.width, width);
    ASSERT_EQ(s.height, height);
    ASSERT_EQ(s.indices.size(), p.size());
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_EQ(s.palette[s.indices[i]], p[i]) << "pixel " << i;
}

TEST(FrameCodec, WhatIsNotAFrameIsRefused) {
    const std::vector<uint32_t> p = pixels(20, 10);
    const std::string good = encodeFrame("{}", p.data(), 20, 10);
    IndexedScreen s;
    for (const std::string &bad : {std::string(), std::string("SVF2") + good.substr(4),
                                   good.substr(0, 7), good.substr(0, 12)})
        EXPECT_FALSE(decodeFrame(bad, s)) << bad.size() << " bytes";
    // Cut within the runs: what is missing is the first colour.
    ASSERT_TRUE(decodeFrame(good.substr(0, good.size() - 4), s));
    EXPECT_EQ(s.indices.size(), 200u);
}

#if !defined(_WIN32)
TEST(ScreenPng, HoldsThePixels) {
    const int width = 300, height = 40;
    const std::vector<uint32_t> p = pixels(width, height);
    IndexedScreen s;
    ASSERT_TRUE(decodeFrame(encodeFrame("{}", p.data(), width, height), s));
    const std::string png = screenPng(s);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    ASSERT_EQ(image.width, unsigned(width));
    ASSERT_EQ(image.height, unsigned(height));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> read(p.size());
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_EQ(read[i], p[i] | 0xFF000000u) << "pixel " << i; // RGBA in memory, opaque
}
#endif

} // namespace
} // namespace viewer
