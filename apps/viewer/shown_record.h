// A published frame's records as the SCPI engine holds them: the raw and
// the expanded record of each channel with the settings they were captured
// with, and which of the expanded entries the screen shows (what the page's
// readouts measure).
#pragma once

#include "scpi/instrument.h"
#include "shared_state.h"

#include <cstdint>
#include <memory>

namespace viewer {

struct ShownRecord {
    std::shared_ptr<const scpi::HeldRecord> held;
    // The entries of each channel's expanded record on screen.
    uint32_t first = 0;
    uint32_t count = 0;
};

// The frame's expanded records are the entries that hold samples (the
// frame's span), placed in time as the CSV places them: from the kit's
// trigger entry, the software trigger's, or the newest roll step.
ShownRecord shownRecord(const Frame &frame);

} // namespace viewer
