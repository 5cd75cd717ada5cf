// On Windows: real GDI on a memory DC holding a 32-bit DIB section.
#include "screen.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace viewer {

struct Screen::Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ displaced = nullptr;
    void *bits = nullptr;
    std::vector<uint32_t> pixels; // the DIB's 0x00RRGGBB turned into 0x00BBGGRR
};

Screen::Screen(int width, int height)
    : target_(std::make_unique<Target>()), width_(width), height_(height) {
    Target &t = *target_;
    t.dc = CreateCompatibleDC(nullptr);
    if (!t.dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    t.bitmap = CreateDIBSection(t.dc, &info, DIB_RGB_COLORS, &t.bits, nullptr, 0);
    if (!t.bitmap) return;
    t.displaced = SelectObject(t.dc, t.bitmap);
    t.pixels.resize(static_cast<size_t>(width) * height);
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, RGB(0, 0, 0));
    clear();
}

Screen::~Screen() {
    Target &t = *target_;
    if (t.displaced) SelectObject(t.dc, t.displaced);
    if (t.bitmap) DeleteObject(t.bitmap);
    if (t.dc) DeleteDC(t.dc);
}

bool Screen::valid() const { return target_->bits != nullptr; }

SdkDeviceContext Screen::context() const { return target_->dc; }

void Screen::clear() {
    GdiFlush();
    std::memset(target_->bits, 0, target_->pixels.size() * 4);
}

const uint32_t *Screen::pixels() const {
    Target &t = *target_;
    GdiFlush();
    const uint32_t *dib = static_cast<const uint32_t *>(t.bits);
    for (size_t i = 0; i < t.pixels.size(); ++i) {
        const uint32_t p = dib[i];
        t.pixels[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
    return t.pixels.data();
}

} // namespace viewer
