// Parameters checked against the table's parameter kinds. Numeric values take
// the standard's suffix multipliers before their unit: M is milli and MA
// mega, as in "500MV" and "2MAHZ"; MHZ alone is megahertz, the one exception.
#include "command_table.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace scpi {
namespace {

[[noreturn]] void fail(int code, std::string info = {}) { throw Error{code, std::move(info)}; }

const char *unitName(Unit unit) {
    switch (unit) {
    case Unit::Volt:
        return "V";
    case Unit::Second:
        return "S";
    case Unit::Hertz:
        return "HZ";
    case Unit::Percent:
        return "PCT";
    case Unit::Division:
        return "DIV";
    case Unit::None:
        break;
    }
    return "";
}

struct Multiplier {
    const char *prefix;
    int exponent;
};
constexpr Multiplier kMultipliers[] = {{"EX", 18}, {"PE", 15}, {"T", 12},  {"G", 9},
                                       {"MA", 6},  {"K", 3},   {"M", -3},  {"U", -6},
                                       {"N", -9},  {"P", -12}, {"F", -15}, {"A", -18}};

// The power of ten a suffix scales by; throws when it is not the unit's.
int suffixExponent(const std::string &suffix, Unit unit) {
    if (suffix.empty()) return 0;
    if (unit == Unit::None) fail(-138);
    const std::string_view name = unitName(unit);
    const std::string_view s(suffix);
    if (s.size() < name.size() || s.substr(s.size() - name.size()) != name)
        fail(-131, "expected " + std::string(name));
    const std::string_view prefix = s.substr(0, s.size() - name.size());
    if (prefix.empty()) return 0;
    if (unit == Unit::Hertz && prefix == "M") return 6;
    for (const Multiplier &m : kMultipliers)
        if (prefix == m.prefix) return m.exponent;
    fail(-131);
}

// The value times 10^exponent, rounded once: powers of ten up to 10^18 are
// exact doubles, so 500MV gives the double nearest 0.5 as 0.5 does.
double scaled(double value, int exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    return exponent >= 0 ? value * power : value / power;
}

bool isWord(const Parameter &p, const char *longForm, const char *shortForm) {
    return p.kind == DataKind::Character && (p.text == longForm || p.text == shortForm);
}

// An integer-kind value must be one of the words' numbers when it has words.
void checkAllowed(const ParameterRule &rule, double value) {
    if (!rule.words) return;
    std::string_view all(rule.words);
    while (!all.empty()) {
        const size_t bar = all.find('|');
        if (std::strtod(std::string(all.substr(0, bar)).c_str(), nullptr) == value) return;
        if (bar == std::string_view::npos) break;
        all.remove_prefix(bar + 1);
    }
    fail(-224, "one of " + std::string(rule.words));
}

double numberOf(const ParameterRule &rule, const Parameter &p) {
    if (isWord(p, "MINIMUM", "MIN")) return rule.min;
    if (isWord(p, "MAXIMUM", "MAX")) return rule.max;
    if (p.kind != DataKind::Numeric) fail(-104, "a number is expected");
    double value = scaled(p.number, suffixExponent(p.suffix, rule.unit));
    if (rule.kind == ParamKind::Integer) value = std::round(value);
    if (!(value >= rule.min && value <= rule.max)) fail(-222);
    checkAllowed(rule, value);
    return value;
}

bool flagOf(const Parameter &p) {
    if (isWord(p, "ON", "ON")) return true;
    if (isWord(p, "OFF", "OFF")) return false;
    if (p.kind == DataKind::Character) fail(-224, "ON, OFF, 1 or 0");
    if (p.kind != DataKind::Numeric) fail(-104, "ON, OFF, 1 or 0");
    if (!p.suffix.empty()) fail(-138);
    return std::round(p.number) != 0;
}

int choiceOf(const ParameterRule &rule, const Parameter &p) {
    if (p.kind != DataKind::Character) fail(-104, std::string("one of ") + rule.words);
    const int index = findWord(rule.words, p.text);
    if (index < 0) fail(-224, std::string("one of ") + rule.words);
    return index;
}

} // namespace

std::vector<Value> convertParameters(const ParameterRule &rule,
                                     const std::vector<Parameter> &given) {
    if (rule.kind == ParamKind::None) {
        if (!given.empty()) fail(-108);
        return {};
    }
    if (given.empty()) {
        if (rule.optional) return {};
        fail(-109);
    }
    if (given.size() > 1) fail(-108);
    const Parameter &p = given[0];
    Value v;
    switch (rule.kind) {
    case ParamKind::Real:
    case ParamKind::Integer:
        v.number = numberOf(rule, p);
        break;
    case ParamKind::Boolean:
        v.flag = flagOf(p);
        break;
    case ParamKind::Choice:
        v.choice = choiceOf(rule, p);
        break;
    case ParamKind::None:
        break;
    }
    return {v};
}

} // namespace scpi
