#include "units.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace demo {
namespace {

struct Prefix {
    const char *text;
    double factor;
};
constexpr Prefix kPrefixes[] = {{"G", 1e9},  {"M", 1e6},  {"k", 1e3}, {"", 1},
                                {"m", 1e-3}, {"u", 1e-6}, {"n", 1e-9}};

} // namespace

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
