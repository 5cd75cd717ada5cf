// The C interface of the drawing surfaces (SDKVESKDLL_surface.h).
#include "SDKVESKDLL_surface.h"
#include "platform/surface_posix.h"

#include <png.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

template <typename... Args> SdkSurface *createSurface(Args... args) noexcept {
    try {
        return new SdkSurface(args...);
    } catch (...) {
        return nullptr;
    }
}

// 8-bit RGB rows from 0x00BBGGRR pixels.
bool writeRgbPng(const sdk::platform::RasterCanvas &canvas, const char *path) noexcept {
    const size_t count = static_cast<size_t>(canvas.width()) * static_cast<size_t>(canvas.height());
    const int64_t rowStride = int64_t{canvas.width()} * 3;
    if (rowStride > INT32_MAX) return false;
    std::vector<png_byte> rgb;
    try {
        rgb.resize(count * 3);
    } catch (...) {
        return false;
    }
    const uint32_t *pixels = canvas.pixels();
    for (size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<png_byte>(pixels[i]);
        rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(pixels[i] >> 16);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width());
    image.height = static_cast<png_uint_32>(canvas.height());
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path, 0, rgb.data(),
                                           static_cast<png_int_32>(rowStride), nullptr);
    png_image_free(&image);
    return ok != 0;
}

} // namespace

extern "C" {

SdkSurface *sdkSurfaceCreateRecorder(void) { return createSurface(); }

SdkSurface *sdkSurfaceCreateRaster(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    // The pixel count must not wrap where size_t has 32 bits.
    if (static_cast<size_t>(height) > SIZE_MAX / sizeof(uint32_t) / static_cast<size_t>(width))
        return nullptr;
    return createSurface(width, height);
}

void sdkSurfaceDestroy(SdkSurface *surface) { delete surface; }

int sdkSurfaceSetBackground(SdkSurface *surface, int32_t mode, uint32_t color) {
    return surface && surface->setBackground(mode, color) ? 1 : 0;
}

size_t sdkSurfaceLiveObjects(const SdkSurface *surface) {
    return surface ? surface->liveObjects() : 0;
}

uintptr_t sdkSurfaceSelectedObject(const SdkSurface *surface) {
    return surface ? surface->selectedObject() : 0;
}

size_t sdkSurfaceOpCount(const SdkSurface *surface) { return surface ? surface->ops().size() : 0; }

int sdkSurfaceGetOp(const SdkSurface *surface, size_t index, SdkSurfaceOp *op) {
    if (!surface || !op || index >= surface->ops().size()) return 0;
    *op = surface->ops()[index];
    return 1;
}

size_t sdkSurfaceOpsLost(const SdkSurface *surface) { return surface ? surface->opsLost() : 0; }

void sdkSurfaceClearOps(SdkSurface *surface) {
    if (surface) surface->clearOps();
}

int32_t sdkSurfaceWidth(const SdkSurface *surface) {
    return surface && surface->canvas() ? surface->canvas()->width() : 0;
}

int32_t sdkSurfaceHeight(const SdkSurface *surface) {
    return surface && surface->canvas() ? surface->canvas()->height() : 0;
}

const uint32_t *sdkSurfacePixels(const SdkSurface *surface) {
    return surface && surface->canvas() ? surface->canvas()->pixels() : nullptr;
}

void sdkSurfaceFill(SdkSurface *surface, uint32_t color) {
    if (surface && surface->canvas()) surface->canvas()->fill(color & 0xFFFFFFu);
}

int sdkSurfaceWritePng(const SdkSurface *surface, const char *path) {
    if (!surface || !surface->canvas() || !path) return 0;
    return writeRgbPng(*surface->canvas(), path) ? 1 : 0;
}

} // extern "C"
