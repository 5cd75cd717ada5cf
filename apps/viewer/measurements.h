// The measurement panel: the kit's waveform measures (sduMeasureWaveform())
// of each trace the screen shows, each with its statistics since they were
// last cleared: mean, minimum, maximum, standard deviation and count.
#pragma once

#include "settings.h"

#include "SDKVESKDLL_units.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace viewer {

struct MeasureInfo {
    const char *name; // as the page and /api/state name it
    const char *unit; // "V" is V^2 for the math trace's product
};

// The measures in the panel's order.
constexpr MeasureInfo kMeasures[] = {
    {"frequency", "Hz"},    {"period", "s"},    {"vpp", "V"},  {"amplitude", "V"},
    {"mean", "V"},          {"cycleMean", "V"}, {"rms", "V"},  {"cycleRms", "V"},
    {"min", "V"},           {"max", "V"},       {"duty", "%"}, {"positiveWidth", "s"},
    {"negativeWidth", "s"}, {"rise", "s"},      {"fall", "s"}, {"overshoot", "%"},
    {"undershoot", "%"},
};
constexpr int kMeasureCount = sizeof kMeasures / sizeof kMeasures[0];

using MeasureValues = std::array<double, kMeasureCount>;

// The values of a record of sduMeasureWaveform() in the panel's order (NaN
// where the kit cannot give one).
MeasureValues measureValues(const SduWaveformMeasures &m);

// Count, mean, extremes and standard deviation of the values added, by
// Welford's update (steady over millions of values); NaN is not counted.
struct RunningStatistics {
    uint64_t count = 0;
    double mean = 0;
    double m2 = 0; // sum of squared differences from the mean
    double minimum = 0, maximum = 0;

    void add(double value);
    // Of the values counted, as of a whole population; 0 for fewer than two.
    double deviation() const;
};

struct TraceMeasurements {
    bool measured = false; // the trace is on and has entries on screen
    uint32_t flags = 0;    // the kit's SDU_MEASURE_* bits
    MeasureValues value{};
    std::array<RunningStatistics, kMeasureCount> statistics{};
};

struct Measurements {
    std::array<TraceMeasurements, kTraceCount> trace{};
};

// What a trace's statistics hold since they were cleared.
class MeasurementStatistics {
  public:
    // Adds the values of each measured trace and copies the statistics into
    // `m`.
    void add(Measurements &m);
    // Copies the statistics into `m` without adding (a record seen again).
    void fill(Measurements &m) const;
    void clear() { statistics_ = {}; }

  private:
    std::array<std::array<RunningStatistics, kMeasureCount>, kTraceCount> statistics_{};
};

// The panel as the page reads it: for each measured trace its flags and,
// per measure, the current value and the statistics (null where none).
nlohmann::json measurementsToJson(const Measurements &m);

} // namespace viewer
