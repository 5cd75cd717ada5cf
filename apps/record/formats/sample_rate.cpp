#include "sample_rate.h"

#include <cmath>
#include <cstdio>

namespace record {
namespace {

constexpr double kTolerance = 1e-9;

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

uint64_t wholeRate(double interval, uint64_t maxRate, const char *formatName,
                   std::string &problem) {
    const std::string format = formatName;
    if (!(std::isfinite(interval) && interval > 0)) {
        problem = format + " needs the recording's sample interval";
        return 0;
    }
    const double rate = std::round(1.0 / interval);
    if (rate < 1 || std::fabs(rate * interval - 1.0) > kTolerance) {
        problem = "a sample interval of " + seconds(interval) + " s is " + seconds(1.0 / interval) +
                  " Hz, and " + format +
                  " holds a whole number of hertz (HDF5, CSV and NumPy keep any interval)";
        return 0;
    }
    if (rate > static_cast<double>(maxRate)) {
        problem = seconds(rate) + " Hz is beyond the " + seconds(static_cast<double>(maxRate)) +
                  " Hz " + format + " can hold (HDF5, CSV and NumPy keep any interval)";
        return 0;
    }
    return static_cast<uint64_t>(rate);
}

bool sameRate(double interval, uint64_t rate, const char *formatName, std::string &problem) {
    if (std::fabs(static_cast<double>(rate) * interval - 1.0) <= kTolerance) return true;
    problem = "a record of " + seconds(1.0 / interval) + " Hz in " + formatName + " of " +
              std::to_string(rate) + " Hz, which holds one sample rate";
    return false;
}

} // namespace record
