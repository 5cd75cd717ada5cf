// One capture as a program waits for it: polls until a record is read or
// the timeout passes, saying on stderr how long it has waited once that is
// more than a second.
#pragma once

#include "SDKVESKDLL.hpp"

#include <chrono>

namespace scopeapp {

struct CaptureWait {
    std::chrono::duration<double> timeout{30};
    bool instant = false;   // the simulated captures take no time: poll without pauses
    double clockFactor = 1; // the simulated instrument's speed, for the time a record takes
};

// Polls `instrument` into `raw` until a record is delivered; after the
// timeout the result tells a timeout (the instrument answers) from a
// vanished instrument.
sdkveskdll::Capture captureRecord(sdkveskdll::Instrument &instrument, sdkveskdll::RawRecords &raw,
                                  const CaptureWait &wait);

} // namespace scopeapp
