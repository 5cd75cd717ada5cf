#include "front_end.h"

#include <algorithm>

namespace sim {
namespace {

// The instrument's tables, written here a second time on purpose: the library
// and the kit share one copy (src/instrument/instrument_tables.h), and the
// simulator stays an independent check of it, so a wrong entry there shows
// up as a wrong measure in the end-to-end tests instead of agreeing with
// itself.
constexpr double kVoltsPerDivision[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0};
constexpr uint16_t kWidestRange = 8;

constexpr double kSecondsPerDivision[] = {4e-9, 1e-8, 2e-8, 4e-8, 1e-7, 2e-7, 4e-7, 1e-6, 2e-6,
                                          4e-6, 1e-5, 2e-5, 4e-5, 1e-4, 2e-4, 4e-4, 1e-3, 2e-3,
                                          4e-3, 1e-2, 2e-2, 4e-2, 0.1,  0.2,  0.4};
constexpr uint16_t kSlowestTimeBase = 24;
constexpr uint16_t kLastExpandedTimeBase = 10;

// The SDK stretches the raw records of time bases 0..10 by these ratios; a raw
// sample therefore spans ratio expanded entries, each a thousandth of a division.
struct ExpansionRatio {
    double single;
    double dual;
};
constexpr ExpansionRatio kExpansionRatios[] = {
    {1650, 3320},  {666, 1336},   {332, 666},  {166, 332},   {67, 133},   {33.5, 67},
    {16.65, 33.5}, {6.65, 13.32}, {3.33, 6.7}, {1.67, 3.34}, {1.33, 1.33}};

constexpr double kExpandedEntriesPerScreen = 10000;
constexpr double kScreenDivisions = 10;

// Entries ten divisions of a 32K record span at a slow time base: the SDK's
// display window of that time base.
double screenEntries32K(uint16_t timeBase) {
    switch (timeBase) {
    case 13:
    case 16:
    case 19:
    case 22:
        return 25000;
    default:
        return 20000;
    }
}

} // namespace

double voltsPerDivision(uint16_t voltageCode) {
    return kVoltsPerDivision[std::min(voltageCode, kWidestRange)];
}

double secondsPerDivision(uint16_t timeBase) {
    return kSecondsPerDivision[std::min(timeBase, kSlowestTimeBase)];
}

double sampleInterval(const SamplingSettings &s) {
    const uint16_t timeBase = std::min(s.timeBase, kSlowestTimeBase);
    const double screen = kScreenDivisions * secondsPerDivision(timeBase);
    if (timeBase <= kLastExpandedTimeBase) {
        const ExpansionRatio &r = kExpansionRatios[timeBase];
        const bool dual = s.channelMode == 2 && s.triggerSource != 2;
        return screen * (dual ? r.dual : r.single) / kExpandedEntriesPerScreen;
    }
    if (s.lengthCode == 0) return screen / kExpandedEntriesPerScreen;
    return screen / screenEntries32K(timeBase);
}

uint32_t triggerIndex(const SamplingSettings &s) {
    const uint32_t entries = recordEntries(s.lengthCode);
    const uint16_t percent = std::min<uint16_t>(s.triggerPosition, 100);
    uint32_t index;
    if (s.timeBase <= kLastExpandedTimeBase) {
        // The expansion aligns on this raw index whatever the record length.
        index =
            percent == 100 ? 10239 : std::max<uint32_t>(40, static_cast<uint32_t>(percent * 102.4));
    } else {
        index = static_cast<uint32_t>(percent * (entries == 10240 ? 102.4 : 327.68));
    }
    return std::min(index, entries - 1);
}

} // namespace sim
