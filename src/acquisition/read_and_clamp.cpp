// The read of both channel records, shared by the poll cycle, roll mode and
// autoset.
#include "acquisition/acquisition.h"

#include "acquisition/sample_codes.h"
#include "driver/driver.h"

#include <cstddef>

namespace sdk::acquisition {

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
