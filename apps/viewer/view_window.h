// The entries of a record the screen shows: the screen window the library
// decimates, or a zoomed part of the record (its ten divisions divided by the
// zoom factor, panned), held within the entries that hold samples; and the
// decimation of such a window into 250 columns of minimum and maximum, as
// sdGetDisplayData() makes of the screen window.
#pragma once

#include "capture.h"
#include "settings.h"

#include "SDKVESKDLL.h"

#include <cstdint>

namespace viewer {

struct ViewWindow {
    uint32_t first = 0, count = 0; // entries of the capture's records
    bool zoomed = false;           // not the screen window the library decimates
    double factor = 1;             // the screen window's entries over `count`
    double pan = 0;                // divisions of the screen from its centre to the window's
};

// Whether `zoom` may apply to `capture`: on a held record always; live only
// where the record holds more than the screen shows (32768 entries: 32K
// records, time bases 0..4), never rolling.
bool zoomAllowed(const Capture &capture, bool held);

// The window `zoom` asks for (the screen window when it is not active or
// not allowed), at least two entries, within the capture's samples.
ViewWindow viewWindow(const Capture &capture, const Zoom &zoom, bool allowed);

// 250 columns of the window's entries, each its minimum and maximum in the
// order they occur (the first occurrence of each, as the library picks
// them); a window of fewer than 250 entries is drawn through them, each
// column the line between its neighbouring entries.
void decimateWindow(const uint16_t *record, uint32_t first, uint32_t count,
                    uint16_t (&display)[SDK_DISPLAY_LENGTH]);

} // namespace viewer
