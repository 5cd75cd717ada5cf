// The read of both channel records: every frame passes through here, so the
// clamp is written for the vector units.
#include "acquisition/acquisition.h"

#include "driver/driver.h"

#include <algorithm>
#include <cstddef>

namespace sdk::acquisition {
namespace {

// The driver may deliver values outside the screen; taken as signed 16-bit,
// they clamp to the bottom (0) and top (255) sample codes.
inline uint16_t sampleCode(uint16_t driverValue) {
    const int16_t value = static_cast<int16_t>(driverValue);
    return static_cast<uint16_t>(std::min<int16_t>(std::max<int16_t>(value, 0), 255));
}

// Fixed-length blocks let the compiler turn the clamp into packed signed
// min/max (SSE2 pmaxsw/pminsw) even at -O2, where it does not vectorise a
// loop of unknown length; the few entries past the last block go one by one.
constexpr size_t kClampBlock = 16;

void clampToSampleCodes(uint16_t *codes, size_t count) {
    size_t i = 0;
    for (; i + kClampBlock <= count; i += kClampBlock) {
        for (size_t k = 0; k < kClampBlock; ++k)
            codes[i + k] = sampleCode(codes[i + k]);
    }
    for (; i < count; ++i)
        codes[i] = sampleCode(codes[i]);
}

} // namespace

uint16_t ReadAndClamp(uint32_t dev, uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                      OffsetSettings *offsets, uint32_t captureWord, uint32_t firstReadValue,
                      uint32_t secondReadValue) {
    driver::RecordLengthCodeScope lengthCode(acq);
    const size_t entries = driver::recordEntries(lengthCode.saved());
    const uint16_t result =
        drvReadData(dev, ch1, ch2, acq, offsets, captureWord, firstReadValue, secondReadValue);
    // Whatever the driver reports, the buffers leave here as sample codes, with
    // entry 0 repeating entry 1. The clamp is pointwise, so one channel after
    // the other gives what entry-by-entry interleaving would.
    clampToSampleCodes(ch1 + 1, entries - 1);
    clampToSampleCodes(ch2 + 1, entries - 1);
    ch1[0] = ch1[1];
    ch2[0] = ch2[1];
    return result;
}

} // namespace sdk::acquisition
