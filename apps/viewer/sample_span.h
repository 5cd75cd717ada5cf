// Which entries of an expanded record hold samples. At time bases 0..4 the
// interpolation fills only part of its 32768 entries (the rest are 0): from
// about two thirds of the record on at most trigger positions, and not the
// first 40 at trigger position 0. Elsewhere every entry holds a sample.
#pragma once

#include "SDKVESKDLL.hpp"

#include <cstdint>

namespace viewer {

struct SampleSpan {
    uint32_t first = 0; // the first entry that holds a sample
    uint32_t end = 0;   // one past the last
    uint32_t count() const { return end - first; }
};

// The span sdChannelDataBuffer() fills for `acq` (TimeBase, TriggerPosition,
// TriggerSource, ChannelMode, RecordLength) with `interpolation` (0 step,
// 2 linear, any other sin(x)/x).
SampleSpan expandedSamples(const AcquisitionSettings &acq, uint16_t interpolation);

// The part of `span` within `count` entries from `first`, as indices from
// `first`: the span of a window cut out of the record.
SampleSpan within(const SampleSpan &span, uint32_t first, uint32_t count);

} // namespace viewer
