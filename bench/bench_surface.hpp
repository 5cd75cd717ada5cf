// The drawing target of the drawing benchmarks: a raster surface natively, a
// memory DC with a 32-bit DIB section on Windows (GDI's own lines).
#pragma once

#include "SDKVESKDLL.h"

#include <functional>

namespace bench {

constexpr uint16_t kPanelWidth = 520, kPanelHeight = 420;

class BenchSurface {
  public:
    BenchSurface(int32_t width, int32_t height);
    ~BenchSurface();
    BenchSurface(const BenchSurface &) = delete;
    BenchSurface &operator=(const BenchSurface &) = delete;

    SdkDeviceContext dc() const { return dc_; }
    const void *pixels() const;

  private:
    SdkDeviceContext dc_;
    void *bitmap_ = nullptr; // Windows: the DIB section
    void *displaced_ = nullptr;
    void *bits_ = nullptr;
};

// Records the lines `draw` makes on a device context, and returns a run that
// draws the same lines with the plain rasteriser of tests/reference; empty
// where the platform has no recording surface.
std::function<void()> plainReplay(const std::function<void(SdkDeviceContext)> &draw);

} // namespace bench
