#include "measurements.h"

#include <cmath>

namespace viewer {
namespace {

// A number, or null for one that cannot be had.
nlohmann::json value(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }

} // namespace

MeasureValues measureValues(const SduWaveformMeasures &m) {
    return {m.Frequency,     m.Period,   m.PeakToPeak, m.Amplitude, m.Mean,      m.CycleMean,
            m.Rms,           m.CycleRms, m.Minimum,    m.Maximum,   m.DutyCycle, m.PositiveWidth,
            m.NegativeWidth, m.RiseTime, m.FallTime,   m.Overshoot, m.Undershoot};
}

void RunningStatistics::add(double v) {
    if (!std::isfinite(v)) return;
    ++count;
    if (count == 1) {
        mean = minimum = maximum = v;
        m2 = 0;
        return;
    }
    const double delta = v - mean;
    mean += delta / double(count);
    m2 += delta * (v - mean);
    minimum = std::fmin(minimum, v);
    maximum = std::fmax(maximum, v);
}

double RunningStatistics::deviation() const {
    return count < 2 ? 0 : std::sqrt(m2 / double(count));
}

void MeasurementStatistics::add(Measurements &m) {
    for (int t = 0; t < kTraceCount; ++t)
        if (m.trace[t].measured)
            for (int k = 0; k < kMeasureCount; ++k)
                statistics_[t][k].add(m.trace[t].value[k]);
    fill(m);
}

void MeasurementStatistics::fill(Measurements &m) const {
    for (int t = 0; t < kTraceCount; ++t)
        m.trace[t].statistics = statistics_[t];
}

nlohmann::json measurementsToJson(const Measurements &m) {
    nlohmann::json out = nlohmann::json::object();
    for (int t = 0; t < kTraceCount; ++t) {
        const TraceMeasurements &trace = m.trace[t];
        if (!trace.measured) continue;
        nlohmann::json values = nlohmann::json::object();
        for (int k = 0; k < kMeasureCount; ++k) {
            const RunningStatistics &s = trace.statistics[k];
            const bool any = s.count > 0;
            values[kMeasures[k].name] = {{"value", value(trace.value[k])},
                                         {"mean", any ? value(s.mean) : nullptr},
                                         {"min", any ? value(s.minimum) : nullptr},
                                         {"max", any ? value(s.maximum) : nullptr},
                                         {"sd", any ? value(s.deviation()) : nullptr},
                                         {"count", s.count}};
        }
        out[kTraceNames[t]] = {
            {"clipped", (trace.flags & (SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH)) != 0},
            {"values", values}};
    }
    return out;
}

} // namespace viewer
