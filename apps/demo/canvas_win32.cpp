// On Windows: real GDI on a memory DC holding a 32-bit DIB section.
#include "canvas.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace demo {

struct Canvas::Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ displaced = nullptr;
    void *bits = nullptr;
    int width = 0, height = 0;
};

Canvas::Canvas(int width, int height) : target_(std::make_unique<Target>()) {
    Target &t = *target_;
    t.width = width;
    t.height = height;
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
    std::memset(t.bits, 0, static_cast<size_t>(width) * height * 4);
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, RGB(0, 0, 0));
}

Canvas::~Canvas() {
    Target &t = *target_;
    if (t.displaced) SelectObject(t.dc, t.displaced);
    if (t.bitmap) DeleteObject(t.bitmap);
    if (t.dc) DeleteDC(t.dc);
}

bool Canvas::valid() const { return target_->bits != nullptr; }

SdkDeviceContext Canvas::context() const { return target_->dc; }

// A bottom-up 32-bit BMP: the layout every reader takes.
bool Canvas::write(const std::string &path, std::string &error) const {
    const Target &t = *target_;
    GdiFlush();
    const uint32_t rowBytes = static_cast<uint32_t>(t.width) * 4;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(t.height);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + pixelBytes;
    header.biSize = sizeof header;
    header.biWidth = t.width;
    header.biHeight = t.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = pixelBytes;

    const std::string temporary = createTemporaryFor(path, error);
    if (temporary.empty()) return false;
    errno = 0;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(&file), sizeof file);
        out.write(reinterpret_cast<const char *>(&header), sizeof header);
        const char *bits = static_cast<const char *>(t.bits);
        for (int row = t.height - 1; row >= 0; --row)
            out.write(bits + row * rowBytes, rowBytes);
        out.flush();
        if (!out) {
            const int saved = errno;
            out.close();
            DeleteFileA(temporary.c_str());
            error = writeFailure(path, saved);
            return false;
        }
    }
    return replaceFile(temporary, path, error);
}

} // namespace demo
