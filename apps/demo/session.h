// One run of the demo: the SDK on the instrument, from finding it to the
// picture.
#pragma once

#include "options.h"

namespace demo {

// Runs the demo; returns the exit status (0 done, 1 the instrument or the
// picture failed, 2 a request refused).
int runSession(const Options &options);

} // namespace demo
