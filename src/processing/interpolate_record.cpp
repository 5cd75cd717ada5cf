// InterpolateRecord: the trigger geometry, the kernel choice and the copy-out.
#include "platform/sleep.h"
#include "processing/expansion_layout.h"
#include "processing/processing.h"

#include <cstring>
#include <functional>
#include <mutex>

namespace sdk::processing {

namespace {

constexpr uint16_t kStepMode = 0;
constexpr uint16_t kLinearMode = 2;
constexpr uint16_t kLastSleepingTimeBase = 7;
constexpr uint32_t kPreExpansionSleepMs = 50;
constexpr uint16_t kLastLongTimeBase = 4;
constexpr uint16_t kFullPosition = 100;
constexpr int kMinTriggerIndex = 40;

// The sin(x)/x coefficient table is shared by every call: its check, rebuild
// and use are one step under this lock, so that two threads at two ratios do
// not rebuild it under each other. The sleep before the expansion stays
// outside, and the step and linear kernels never take it.
std::mutex sincTableLock;

bool overlaps(const uint16_t *a, int aLength, const uint16_t *b, int bLength) {
    const std::less<const uint16_t *> before;
    return before(a, b + bLength) && before(b, a + aLength);
}

} // namespace

ExpansionGeometry expansionGeometry(const AcquisitionSettings &acq) {
    ExpansionGeometry g{};
    g.triggerPosition = std::min<int>(acq.TriggerPosition, kFullPosition);
    const bool full = g.triggerPosition == kFullPosition;
    g.p = full ? kRawLength - 1 : static_cast<int>(g.triggerPosition * 102.4);
    if (g.p < kMinTriggerIndex) g.p = kMinTriggerIndex;
    if (acq.TimeBase > kLastLongTimeBase) {
        g.n = kRawLength;
        g.q = g.p;
    } else {
        g.n = kLongRecord;
        g.q = full ? kLongRecord - 1 : static_cast<int>(g.triggerPosition * 327.68);
    }
    return g;
}

// The work area is modelled, not built: each kernel writes its work indices
// straight into the expanded record through a WorkWindow, which drops what the
// copy-out would not deliver and leaves 0 where no work sample lands.
uint16_t InterpolateRecord(uint16_t interpolationMode, double ratio, uint16_t *expanded,
                           const uint16_t *raw, const AcquisitionSettings *acq) {
    return InterpolateRecord(interpolationMode, ratio, expanded, raw, acq, widestVectorUnit());
}

uint16_t InterpolateRecord(uint16_t interpolationMode, double ratio, uint16_t *expanded,
                           const uint16_t *raw, const AcquisitionSettings *acq, VectorUnit unit) {
    if (acq->TimeBase <= kLastSleepingTimeBase) platform::sleepMs(kPreExpansionSleepMs);
    const ExpansionGeometry g = expansionGeometry(*acq);

    // The kernels write the record while they read the raw samples: a raw
    // record that shares memory with it is read from a copy.
    uint16_t rawCopy[kRawLength];
    if (overlaps(raw, kRawLength, expanded, g.n)) {
        std::memcpy(rawCopy, raw, sizeof rawCopy);
        raw = rawCopy;
    }

    const WorkWindow work(expanded, g);
    switch (interpolationMode) {
    case kStepMode:
        expandStep(g, ratio, raw, work);
        break;
    case kLinearMode:
        expandLinear(g, ratio, raw, work, unit);
        break;
    default: {
        const std::lock_guard<std::mutex> holdingTheTable(sincTableLock);
        expandSinc(g, ratio, raw, work, unit);
        break;
    }
    }
    expanded[0] = expanded[1];
    return 1;
}

} // namespace sdk::processing
