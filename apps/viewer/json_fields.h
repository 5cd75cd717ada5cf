// Reading a command's JSON field by field: each reader checks one value and
// throws Invalid naming the field and what is wrong with it, so that a
// command is applied whole or not at all.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace viewer::fields {

using nlohmann::json;

struct Invalid {
    std::string message;
};

[[noreturn]] inline void reject(const std::string &path, const std::string &what) {
    throw Invalid{path + ": " + what};
}

inline std::string show(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A choice among names; its index is the value's code.
template <size_t N> struct Names {
    std::array<const char *, N> names;
    // The index of `name`, or -1.
    int find(const std::string &name) const {
        for (size_t i = 0; i < N; ++i)
            if (name == names[i]) return static_cast<int>(i);
        return -1;
    }
    std::string list() const {
        std::string out;
        for (size_t i = 0; i < N; ++i)
            out += (i ? ", " : "") + std::string(names[i]);
        return out;
    }
};

struct Range {
    double low, high;
    const char *unit;
};

inline bool takeBool(const json &v, const std::string &path) {
    if (!v.is_boolean()) reject(path, "must be true or false");
    return v.get<bool>();
}

inline double takeNumber(const json &v, const std::string &path, const Range &r) {
    if (!v.is_number()) reject(path, "must be a number");
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < r.low || x > r.high)
        reject(path, show(x) + " is outside " + show(r.low) + " .. " + show(r.high) + " " + r.unit);
    return x;
}

inline uint16_t takeInteger(const json &v, const std::string &path, int low, int high) {
    if (!v.is_number_integer()) reject(path, "must be a whole number");
    const auto x = v.get<long long>();
    if (x < low || x > high)
        reject(path, std::to_string(x) + " is outside " + std::to_string(low) + " .. " +
                         std::to_string(high));
    return static_cast<uint16_t>(x);
}

template <size_t N> int takeName(const json &v, const std::string &path, const Names<N> &names) {
    if (!v.is_string()) reject(path, "must be one of " + names.list());
    const int i = names.find(v.get<std::string>());
    if (i < 0) reject(path, "\"" + v.get<std::string>() + "\" is not one of " + names.list());
    return i;
}

// Runs the handler of each member of the object `v`; a member without a
// handler is an unknown field.
using Handler = std::function<void(const json &, const std::string &)>;
using Handlers = std::map<std::string, Handler>;
inline void forEachField(const json &v, const std::string &path, const Handlers &handlers) {
    if (!v.is_object()) reject(path.empty() ? "command" : path, "must be an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string at = path.empty() ? it.key() : path + "." + it.key();
        const auto handler = handlers.find(it.key());
        if (handler == handlers.end()) reject(at, "unknown field");
        handler->second(it.value(), at);
    }
}

// Handlers that store into a field.
inline Handler flag(bool &target) {
    return [&target](const json &x, const std::string &p) { target = takeBool(x, p); };
}
inline Handler number(double &target, const Range &r) {
    return [&target, r](const json &x, const std::string &p) { target = takeNumber(x, p, r); };
}
template <size_t N> Handler choice(uint16_t &target, const Names<N> &names) {
    return [&target, names](const json &x, const std::string &p) {
        target = static_cast<uint16_t>(takeName(x, p, names));
    };
}

} // namespace viewer::fields
