#include "cursor_readouts.h"

#include "SDKVESKDLL_units.h"

#include <cmath>

namespace viewer {
namespace {

nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }

// The volts of trace `t` at `seconds`; NaN outside the samples or for a trace
// that is off.
double voltsAt(const Capture &c, const std::vector<uint16_t> &math, const Settings &s, int t,
               double seconds) {
    const double entry = std::round(c.triggerEntry + seconds / c.interval);
    if (!(entry >= c.span.first && entry < c.span.end)) return NAN;
    const size_t i = size_t(entry);
    if (t == kMathTrace) {
        if (i >= math.size()) return NAN;
        return sduCodeToVolts(math[i], s.math.voltage, s.math.position);
    }
    if (!c.settings.channel[t].enabled) return NAN;
    return c.volts(t, c.records[t][i]);
}

} // namespace

nlohmann::json cursorReadouts(const Capture &capture, const std::vector<uint16_t> &math,
                              const Settings &s) {
    nlohmann::json out = nlohmann::json::object();
    const CursorPair &time = s.cursors.time;
    if (time.on) {
        const double dt = time.b - time.a;
        nlohmann::json values = nlohmann::json::object();
        for (int t = 0; t < kTraceCount; ++t)
            if (t != kMathTrace || !math.empty())
                values[kTraceNames[t]] = {number(voltsAt(capture, math, s, t, time.a)),
                                          number(voltsAt(capture, math, s, t, time.b))};
        out["time"] = {{"a", time.a},
                       {"b", time.b},
                       {"delta", dt},
                       {"inverse", dt != 0 ? number(1 / std::fabs(dt)) : nullptr},
                       {"values", values}};
    }
    for (int t = 0; t < kTraceCount; ++t) {
        const CursorPair &v = s.cursors.volts[t];
        if (v.on) out[kTraceNames[t]] = {{"a", v.a}, {"b", v.b}, {"delta", v.b - v.a}};
    }
    return out;
}

} // namespace viewer
