// Screen rendering: the routines the drawing exports share. Drawing goes
// through platform/gdi.h; rendering never sees the driver.
#pragma once

#include "SDKVESKDLL.h"

namespace sdk::render {

// Draws display[0..499] as a trace in color scaled by intensity / 255.
// drawMode 1 lines, any other value dots. Returns 1.
uint16_t DrawTrace(SdkDeviceContext dc, const PanelRect *panel, uint16_t drawMode,
                   const uint16_t *display, uint16_t intensity, const TraceColor *color);

} // namespace sdk::render
