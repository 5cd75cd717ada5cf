// sdDisplaySampling: a lookup in the time-base table.
#include "render/time_base_table.h"
#include "SDKVESKDLL.h"

extern "C" double SDK_CALL sdDisplaySampling(uint8_t ch1Enabled, uint8_t ch2Enabled,
                                             uint16_t triggerSource, uint16_t timeBase, int32_t,
                                             double *timePerDivision) {
    constexpr uint16_t kNoDualSource = 2;
    const sdk::render::TimeBaseRow &row = sdk::render::timeBaseRow(timeBase);
    *timePerDivision = row.secondsPerDivision;
    const bool dual =
        row.dualRate != 0 && triggerSource != kNoDualSource && ch1Enabled != 0 && ch2Enabled != 0;
    return dual ? row.dualRate : row.singleRate;
}
