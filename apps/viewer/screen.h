// The picture the SDK draws each frame on: natively the SDK's raster surface,
// on Windows a GDI memory DC holding a 32-bit DIB section. Both hand back
// their pixels row by row from the top.
#pragma once

#include "SDKVESKDLL.h"

#include <cstdint>
#include <memory>

namespace viewer {

class Screen {
  public:
    Screen(int width, int height);
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool valid() const;
    int width() const { return width_; }
    int height() const { return height_; }
    SdkDeviceContext context() const;
    // Black again, before a new frame is drawn.
    void clear();
    // The pixels as 0x00BBGGRR, once drawing is done.
    const uint32_t *pixels() const;

  private:
    struct Target;
    std::unique_ptr<Target> target_;
    int width_, height_;
};

} // namespace viewer
