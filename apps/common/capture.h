// One capture as a program waits for it: polls until a record is read or
// the timeout passes, saying on stderr how long it has waited once that is
// more than a second.
#pragma once

#include "SDKVESKDLL.hpp"

#include <chrono>
#include <functional>

namespace scopeapp {

struct CaptureWait {
    std::chrono::duration<double> timeout{30};
    bool instant = false;   // the simulated captures take no time: poll without pauses
    double clockFactor = 1; // the simulated instrument's speed, for the time a record takes
    // Asked between polls: true ends the wait at once (a stop request, the
    // end of a recording's time), with the result Timeout.
    std::function<bool()> abandon;
    // How often a wait asks whether the instrument still answers, so that
    // one that vanished is told within this rather than at the timeout
    // (0: only at the timeout).
    std::chrono::duration<double> presenceInterval{0};
};

// Polls `instrument` into `raw` until a record is delivered; after the
// timeout (or a presence check that fails) the result tells a timeout (the
// instrument answers) from a vanished instrument.
sdkveskdll::Capture captureRecord(sdkveskdll::Instrument &instrument, sdkveskdll::RawRecords &raw,
                                  const CaptureWait &wait);

} // namespace scopeapp
