#include "sample_span.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

constexpr uint16_t kLastFullExpansion = 4; // time bases 0..4 expand into 32768 entries
constexpr uint16_t kLastChosenKernel = 3;  // above, the linear kernel whatever is asked
constexpr uint16_t kStepKernel = 0;
constexpr uint16_t kLinearKernel = 2;

// Expanded entries per raw sample. The ratios have two decimals; the rounding
// gives back the double the library uses.
double expansionRatio(const AcquisitionSettings &acq) {
    const double ratio =
        sduSampleInterval(&acq, SDU_RAW_RECORD) / sduSampleInterval(&acq, SDU_EXPANDED_RECORD);
    return std::round(ratio * 100) / 100;
}

// One past the last entry, counted from the trigger sample's place in the
// interpolation's work (the raw trigger sample's entry in a 32768-entry
// expansion), that the kernel writes. Step and linear write up to the end of
// the record; sin(x)/x takes floor(32768 / ratio) + 1 raw samples and fills
// ceil(ratio) - 1 entries after each.
double kernelEnd(const AcquisitionSettings &acq, uint16_t interpolation) {
    const uint16_t kernel = acq.TimeBase <= kLastChosenKernel ? interpolation : kLinearKernel;
    if (kernel == kStepKernel || kernel == kLinearKernel) return SDK_RECORD_32K;
    const double ratio = expansionRatio(acq);
    const double rawSamples = std::floor(SDK_RECORD_32K / ratio) + 1;
    return std::floor((rawSamples - 1) * ratio) + std::ceil(ratio);
}

} // namespace

SampleSpan expandedSamples(const AcquisitionSettings &acq, uint16_t interpolation) {
    const uint32_t entries = sduRecordEntries(&acq, SDU_EXPANDED_RECORD);
    if (acq.TimeBase > kLastFullExpansion) return {0, entries};
    // The kernels work with the raw trigger sample at the expanded trigger
    // index, and the record is copied out so that it lands at the raw one.
    const double shift = double(sduTriggerIndex(&acq, SDU_EXPANDED_RECORD)) -
                         double(sduTriggerIndex(&acq, SDU_RAW_RECORD));
    const double first = std::max(0.0, -shift);
    const double end = std::min(double(entries), kernelEnd(acq, interpolation) - shift);
    return {uint32_t(first), uint32_t(std::max(first, end))};
}

SampleSpan within(const SampleSpan &span, uint32_t first, uint32_t count) {
    const uint32_t from = std::clamp(span.first, first, first + count);
    const uint32_t to = std::clamp(span.end, from, first + count);
    return {from - first, to - first};
}

} // namespace viewer
