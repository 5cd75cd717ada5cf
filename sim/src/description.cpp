#include "description.h"

#include "SDKVESKDLL_quantity.hpp"

#include <charconv>
#include <vector>

namespace sim {
namespace {

namespace quantity = sdkveskdll::quantity;
using quantity::Quantity;

constexpr uint32_t kLongestSlowReadMs = 60000;

struct WaveformName {
    std::string_view name;
    SimWaveform waveform;
};
constexpr WaveformName kWaveforms[] = {{"sine", SIM_WAVE_SINE},
                                       {"square", SIM_WAVE_SQUARE},
                                       {"triangle", SIM_WAVE_TRIANGLE},
                                       {"sawtooth", SIM_WAVE_SAWTOOTH},
                                       {"dc", SIM_WAVE_DC},
                                       {"noise", SIM_WAVE_NOISE},
                                       {"off", SIM_WAVE_DC}};

constexpr double kDefaultFrequency = 1000;
constexpr double kDefaultAmplitude = 1;

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A number with an optional SI prefix and `unit`, in the SDK's one grammar
// of quantities; `unitRequired` says whether the unit may be left out.
std::optional<double> parseQuantity(std::string_view text, std::string_view unit,
                                    bool unitRequired) {
    const std::optional<Quantity> q =
        unit.empty() ? quantity::parse(text) : quantity::parse(text, {unit});
    if (!q || (unitRequired && q->unit != unit)) return std::nullopt;
    return q->value;
}

// A percentage: a number and "%", nothing else ("duty=0.25" is not 25 %).
std::optional<double> parsePercent(std::string_view text) {
    const std::optional<Quantity> q = quantity::parse(text, {"%"});
    if (!q || q->unit != "%") return std::nullopt;
    return q->value;
}

template <typename T> std::optional<T> parseInteger(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, bool (*isSeparator)(char)) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        size_t j = i;
        while (j < text.size() && !isSeparator(text[j]))
            ++j;
        if (j > i) parts.push_back(text.substr(i, j - i));
        i = j;
    }
    return parts;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "key=value" into its halves; no '=' gives an empty value and hasValue false.
struct KeyValue {
    std::string_view key, value;
    bool hasValue;
};
KeyValue splitKey(std::string_view item) {
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) return {item, {}, false};
    return {item.substr(0, eq), item.substr(eq + 1), true};
}

bool parseSignal(std::string_view text, ChannelDescription &out, std::string &error) {
    // Commas separate the parts; a part may not be empty.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                           : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    out = ChannelDescription{};
    out.given = true;
    SimSignal &s = out.generator.signal;
    s.frequency = kDefaultFrequency;
    s.amplitude = kDefaultAmplitude;

    const WaveformName *wave = nullptr;
    for (const WaveformName &w : kWaveforms)
        if (parts[0] == w.name) wave = &w;
    if (!wave) {
        error = "unknown waveform " + quoted(parts[0]) +
                " (sine, square, triangle, sawtooth, dc, noise, off)";
        return false;
    }
    s.waveform = wave->waveform;
    out.off = wave->name == "off";
    if (out.off) s.amplitude = 0;

    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const KeyValue kv = splitKey(part);
        std::optional<double> value;
        if (!kv.hasValue) {
            if (endsWith(part, "Vpp")) {
                if ((value = parseQuantity(part, "Vpp", true)) && *value >= 0) {
                    s.amplitude = *value;
                    continue;
                }
                error = "bad amplitude " + quoted(part) + " (e.g. 2Vpp, 500mVpp)";
                return false;
            }
            if ((value = parseQuantity(part, "Hz", false)) && *value >= 0) {
                s.frequency = *value;
                continue;
            }
            error = "bad frequency " + quoted(part) + " (e.g. 1k, 2.5MHz, 50)";
            return false;
        }
        if (kv.key == "offset" && (value = parseQuantity(kv.value, "V", false))) {
            s.offset = *value;
        } else if (kv.key == "noise" && (value = parseQuantity(kv.value, "V", false)) &&
                   *value >= 0) {
            s.noise = *value;
            out.noiseGiven = true;
        } else if (kv.key == "phase" && (value = parseQuantity(kv.value, "", false))) {
            s.phase = *value;
        } else if (kv.key == "duty" && s.waveform != SIM_WAVE_SQUARE) {
            error = quoted(part) + ": only a square wave has a duty cycle";
            return false;
        } else if (kv.key == "duty" && (value = parsePercent(kv.value)) &&
                   validDutyPercent(*value)) {
            out.generator.dutyPercent = *value;
        } else if (kv.key == "duty") {
            error = "bad duty cycle " + quoted(part) + " (above 0 and below 100 %, e.g. duty=25%)";
            return false;
        } else if (kv.key == "offset" || kv.key == "noise" || kv.key == "phase") {
            error = "bad value in " + quoted(part);
            return false;
        } else {
            error = "unknown signal parameter " + quoted(part) +
                    " (offset=, noise=, phase=, duty= of a square)";
            return false;
        }
    }
    return true;
}

bool parseItem(std::string_view item, Description &d, std::string &error) {
    const KeyValue kv = splitKey(item);
    if (!kv.hasValue) {
        if (item == "instant")
            d.instant = true;
        else if (item == "realtime")
            d.instant = false;
        else if (item == "notfound")
            d.notFound = true;
        else if (item == "notrigger")
            d.noTrigger = true;
        else {
            error = "unknown item " + quoted(item);
            return false;
        }
        return true;
    }
    const std::string_view v = kv.value;
    if (kv.key == "ch1" || kv.key == "ch2") {
        std::string why;
        if (!parseSignal(v, d.channel[kv.key == "ch1" ? 0 : 1], why)) {
            error = std::string(kv.key) + ": " + why;
            return false;
        }
        return true;
    }
    bool ok = true;
    if (kv.key == "noise") {
        const auto n = parseQuantity(v, "V", false);
        ok = n && *n >= 0;
        if (ok) d.noise = *n;
    } else if (kv.key == "seed") {
        ok = (d.seed = parseInteger<uint64_t>(v)).has_value();
    } else if (kv.key == "clock") {
        const auto f = parseQuantity(v, "", false);
        ok = f && *f > 0;
        if (ok) d.clockFactor = *f;
    } else if (kv.key == "devices") {
        const auto n = parseInteger<uint32_t>(v);
        ok = n && *n <= SIM_MAX_DEVICES;
        if (ok) d.devices = *n;
    } else if (kv.key == "variant") {
        ok = (d.variant = parseInteger<uint16_t>(v)).has_value();
    } else if (kv.key == "vanish") {
        ok = (d.vanishAfterReads = parseInteger<uint32_t>(v)).has_value();
    } else if (kv.key == "slowread") {
        const auto ms = parseInteger<uint32_t>(v);
        ok = ms && *ms <= kLongestSlowReadMs;
        if (ok) d.slowReadMs = *ms;
    } else {
        error = "unknown item " + quoted(item);
        return false;
    }
    if (!ok) error = "bad value in " + quoted(item);
    return ok;
}

} // namespace

std::optional<Description> parseDescription(std::string_view text, std::string &error) {
    Description d;
    for (std::string_view item : split(text, isBlank)) {
        std::string why;
        if (!parseItem(item, d, why)) {
            error = why +
                    "; items: ch1=<signal> ch2=<signal> noise=<V> seed=<n> instant realtime "
                    "clock=<factor> devices=<n> variant=<n> notfound notrigger vanish=<reads> "
                    "slowread=<ms>";
            return std::nullopt;
        }
    }
    return d;
}

double describedNoise(const Description &d, int channelIndex) {
    const ChannelDescription &c = d.channel[channelIndex];
    if (c.noiseGiven) return c.generator.signal.noise;
    if (c.off) return 0;
    return d.noise.value_or(0);
}

} // namespace sim
