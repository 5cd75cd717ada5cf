#include "units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace demo {
namespace {

constexpr double kVoltsPerDivision[kVoltageCodes] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5};
constexpr double kSecondsPerDivision[kTimeBases] = {
    4e-9, 1e-8, 2e-8, 4e-8, 1e-7, 2e-7, 4e-7, 1e-6, 2e-6, 4e-6, 1e-5, 2e-5, 4e-5,
    1e-4, 2e-4, 4e-4, 1e-3, 2e-3, 4e-3, 1e-2, 2e-2, 4e-2, 0.1,  0.2,  0.4};

struct Prefix {
    const char *text;
    double factor;
};
constexpr Prefix kPrefixes[] = {{"G", 1e9},  {"M", 1e6},  {"k", 1e3}, {"", 1},
                                {"m", 1e-3}, {"u", 1e-6}, {"n", 1e-9}};

} // namespace

double voltsPerDivision(uint16_t code) {
    return kVoltsPerDivision[std::min<int>(code, kVoltageCodes - 1)];
}

double secondsPerDivision(uint16_t timeBase) {
    return kSecondsPerDivision[std::min<int>(timeBase, kTimeBases - 1)];
}

std::string withPrefix(double value, std::string_view unit) {
    const Prefix *chosen = &kPrefixes[3];
    const double magnitude = std::fabs(value);
    if (magnitude > 0) {
        for (const Prefix &p : kPrefixes) {
            // 999.95 and above would print as 1e3 of the smaller prefix.
            if (magnitude >= p.factor * 0.99995) {
                chosen = &p;
                break;
            }
        }
        if (magnitude < 1e-9) chosen = &kPrefixes[6];
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.3g %s%.*s", value / chosen->factor, chosen->text,
                  static_cast<int>(unit.size()), unit.data());
    return text;
}

std::optional<double> parseWithPrefix(std::string_view text, std::string_view unit) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    std::string_view rest = text.substr(static_cast<size_t>(end - text.data()));
    if (rest.size() >= unit.size() && rest.substr(rest.size() - unit.size()) == unit)
        rest.remove_suffix(unit.size());
    for (const Prefix &p : kPrefixes)
        if (rest == p.text) return value * p.factor;
    return std::nullopt;
}

} // namespace demo
