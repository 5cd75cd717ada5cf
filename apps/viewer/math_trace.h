// The math trace: channel 1 and channel 2 of a record combined entry by
// entry in volts (sum, difference or product), held as sample codes at the
// math trace's own range and position, so that it is decimated, drawn and
// measured as a channel is.
#pragma once

#include "capture.h"
#include "settings.h"

#include <cstdint>
#include <vector>

namespace viewer {

// The volts of the operation on two inputs (V^2 for the product).
double combine(uint16_t operation, double a, double b);

// The math record of `capture`, as many entries as its records: codes
// 0..255 at `math`'s range and position over the entries that hold samples,
// held at 0 and 255 where the result leaves the screen (as a read clips), 0
// elsewhere.
void mathRecord(const Capture &capture, const MathTrace &math, std::vector<uint16_t> &out);

} // namespace viewer
