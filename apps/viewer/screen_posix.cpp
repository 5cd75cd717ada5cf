// Natively: the SDK's raster surface.
#include "screen.h"

#include "SDKVESKDLL_surface.h"

namespace viewer {

struct Screen::Target {
    SdkSurface *surface = nullptr;
};

Screen::Screen(int width, int height)
    : target_(std::make_unique<Target>()), width_(width), height_(height) {
    target_->surface = sdkSurfaceCreateRaster(width, height);
    if (!target_->surface) return;
    sdkSurfaceSetBackground(target_->surface, SDK_SURFACE_OPAQUE, 0x000000);
    clear();
}

Screen::~Screen() { sdkSurfaceDestroy(target_->surface); }

bool Screen::valid() const { return target_->surface != nullptr; }

SdkDeviceContext Screen::context() const { return target_->surface; }

void Screen::clear() { sdkSurfaceFill(target_->surface, 0x000000); }

const uint32_t *Screen::pixels() const { return sdkSurfacePixels(target_->surface); }

} // namespace viewer
