#include "bench_surface.hpp"

namespace bench {

BenchSurface::BenchSurface(int32_t width, int32_t height) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    displaced_ = SelectObject(dc_, static_cast<HBITMAP>(bitmap_));
}

BenchSurface::~BenchSurface() {
    SelectObject(dc_, static_cast<HGDIOBJ>(displaced_));
    DeleteObject(static_cast<HBITMAP>(bitmap_));
    DeleteDC(dc_);
}

const void *BenchSurface::pixels() const { return bits_; }

std::function<void()> plainReplay(const std::function<void(SdkDeviceContext)> &) { return {}; }

} // namespace bench
