// Natively: the SDK's raster surface and its PNG writer.
#include "canvas.h"

#include "SDKVESKDLL_surface.h"

#include <cerrno>
#include <cstdio>

namespace demo {

struct Canvas::Target {
    SdkSurface *surface = nullptr;
};

Canvas::Canvas(int width, int height) : target_(std::make_unique<Target>()) {
    target_->surface = sdkSurfaceCreateRaster(width, height);
    if (!target_->surface) return;
    sdkSurfaceFill(target_->surface, 0x000000);
    sdkSurfaceSetBackground(target_->surface, SDK_SURFACE_OPAQUE, 0x000000);
}

Canvas::~Canvas() { sdkSurfaceDestroy(target_->surface); }

bool Canvas::valid() const { return target_->surface != nullptr; }

SdkDeviceContext Canvas::context() const { return target_->surface; }

bool Canvas::write(const std::string &path, std::string &error) const {
    const std::string temporary = createTemporaryFor(path, error);
    if (temporary.empty()) return false;
    errno = 0;
    if (!sdkSurfaceWritePng(target_->surface, temporary.c_str())) {
        const int saved = errno;
        std::remove(temporary.c_str());
        error = writeFailure(path, saved);
        return false;
    }
    return replaceFile(temporary, path, error);
}

} // namespace demo
