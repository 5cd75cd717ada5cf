// The drawing calls the renderer makes, with GDI's semantics: pens (style,
// width, 0x00BBGGRR colour), SelectObject returning the displaced object, a
// current position, LineTo drawing up to but not including its end point.
// On Windows they are GDI's own on the caller's HDC; natively they go to the
// drawing surface the handle names (SDKVESKDLL_surface.h).
#pragma once

#include "SDKVESKDLL.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace sdk::platform {

#if defined(_WIN32)
using DrawObject = HGDIOBJ;
#else
using DrawObject = uintptr_t;
#endif

enum PenStyle : int { PenSolid = 0, PenDot = 2 };

DrawObject createPen(SdkDeviceContext dc, int style, int width, uint32_t color);
DrawObject selectObject(SdkDeviceContext dc, DrawObject object);
void moveTo(SdkDeviceContext dc, int x, int y);
void lineTo(SdkDeviceContext dc, int x, int y);
void deleteObject(SdkDeviceContext dc, DrawObject object);

// A pen for the length of a scope: created and selected on construction; the
// displaced object selected back and the pen deleted on destruction.
class ScopedPen {
  public:
    ScopedPen(SdkDeviceContext dc, int style, uint32_t color)
        : dc_(dc), pen_(createPen(dc, style, 1, color)), displaced_(selectObject(dc, pen_)) {}
    ~ScopedPen() {
        selectObject(dc_, displaced_);
        deleteObject(dc_, pen_);
    }
    ScopedPen(const ScopedPen &) = delete;
    ScopedPen &operator=(const ScopedPen &) = delete;

  private:
    SdkDeviceContext dc_;
    DrawObject pen_;
    DrawObject displaced_;
};

} // namespace sdk::platform
