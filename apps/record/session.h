// One run of the recorder: from the options to the closed file and the
// summary.
#pragma once

#include "options.h"

namespace recorder {

// Records; returns the exit status (0 done or stopped, 1 a failure after
// which the file holds every record before it, 2 a request refused).
int runSession(const Options &options);

} // namespace recorder
