// A record on screen as the SCPI engine holds it: the raw and
// the expanded record of each channel with the settings they were captured
// with, and which of the expanded entries the screen shows (what the page's
// readouts measure).
#pragma once

#include "capture.h"
#include "scpi/instrument.h"

#include <cstdint>
#include <memory>

namespace viewer {

struct ShownRecord {
    std::shared_ptr<const scpi::HeldRecord> held;
    // The entries of each channel's expanded record on screen.
    uint32_t first = 0;
    uint32_t count = 0;
};

// The held expanded records are the capture's entries that hold samples
// (its span), placed in time as the CSV places them: from the kit's trigger
// entry, the software trigger's, or the newest roll step.
ShownRecord shownRecord(const Capture &capture);

} // namespace viewer
