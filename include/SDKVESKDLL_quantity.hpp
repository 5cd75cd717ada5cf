/**
 * @file SDKVESKDLL_quantity.hpp
 * @brief Numbers with SI prefixes and units as text: one grammar that reads
 * them and one formatter that writes a double back exactly.
 *
 * Header-only C++17, standalone: it includes no other header of the SDK and
 * depends on the standard library alone (`std::from_chars`, `std::to_chars`).
 *
 * @par Grammar
 * @code
 *   quantity = number [blanks] [prefix] [unit]
 *   number   = ["+" | "-"] (digits ["." [digits]] | "." digits)
 *              [("e" | "E") ["+" | "-"] digits]
 *   prefix   = "p" (1e-12) | "n" (1e-9) | "u" | "µ" | "μ" (1e-6) | "m" (1e-3)
 *            | "k" | "K" (1e3) | "M" (1e6) | "G" (1e9)
 *   unit     = one of the units the caller names: V, Vpp, Vrms, Hz, s, S/s, % ...
 *   blanks   = one or more spaces
 * @endcode
 * Case matters: `m` is milli and `M` is mega, so `2mHz` is 0.002 Hz and
 * `2MHz` 2 000 000 Hz, `1ms` a thousandth of a second and `1Ms` a million
 * seconds. `k` and `K` are both kilo. The micro sign (U+00B5) and the Greek
 * mu (U+03BC) are written in UTF-8. A prefix stands without a unit (`2.5k`
 * is 2500); `%` takes no prefix. No blank may lead or trail, and there is no
 * infinity, NaN or hexadecimal form.
 *
 * @par Exactly the decimal written
 * The prefix shifts the decimal exponent of the text; it does not multiply.
 * The value is the double nearest the decimal number the text writes, so
 * `400us`, `400e-6`, `0.4m` and `4e-4` are the same double, the one the
 * literal `4e-4` gives. A number whose value lies beyond the doubles (such as
 * `1e400`, or `1e-400`, which would round to 0) is refused.
 *
 * @par Formatting
 * format() writes the shortest digits that read back as the same double
 * (`std::to_chars`) with the prefix of their exponent, so
 * `parse(format(x, unit), {unit})` gives `x` bit for bit, -0 included.
 * formatSignificant() rounds to a number of significant digits for people
 * to read ("500 mV", "2.5 kHz") and does not round-trip.
 *
 * Every function is pure: any thread, any time.
 */
#ifndef SDKVESKDLL_QUANTITY_HPP
#define SDKVESKDLL_QUANTITY_HPP

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sdkveskdll {
namespace quantity {

/** A value read from text, with the unit it carried ("" when none). */
struct Quantity {
    double value;          /**< the nearest double to the decimal written */
    std::string_view unit; /**< one of the units the caller named, or "" */
};

/** How format() writes a value. */
enum class Notation {
    Prefixed, /**< with the SI prefix of the value's exponent: 400u, 2.5k */
    Plain     /**< the shortest of std::to_chars: 4e-04, 2500, 1e-07 */
};

/** @cond internal */
namespace detail {

struct Prefix {
    std::string_view text;
    int exponent;
};

// The prefixes the grammar reads; the first of each exponent is the one
// format() writes.
constexpr Prefix kPrefixes[] = {
    {"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"\xCE\xBC", -6},
    {"m", -3},  {"k", 3},  {"K", 3},  {"M", 6},         {"G", 9},
};
constexpr int kSmallestPrefixExponent = -12;
constexpr int kLargestPrefixExponent = 9;
// An exponent this far out lies beyond every double whatever its digits:
// refusing it early keeps the arithmetic on exponents in int.
constexpr long kExponentBound = 100000;
constexpr std::string_view kPercent = "%";

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The number at the front of `text` in the grammar above: its mantissa (sign,
// digits and point), its exponent and how many characters it took; nullopt
// when the text does not start with one.
struct Number {
    std::string_view mantissa;
    long exponent = 0;
    size_t length = 0;
};

inline std::optional<Number> scanNumber(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return std::nullopt;
    Number number;
    number.mantissa = text.substr(0, i);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        if (j == n || !isDigit(text[j])) return std::nullopt;
        long exponent = 0;
        while (j < n && isDigit(text[j])) {
            if (exponent < kExponentBound) exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        number.exponent = negative ? -exponent : exponent;
        i = j;
    }
    number.length = i;
    return number;
}

// The double nearest mantissa x 10^exponent, written out and read by
// from_chars so that the decimal is rounded once.
inline std::optional<double> decimalValue(std::string_view mantissa, long exponent) {
    if (exponent > kExponentBound || exponent < -kExponentBound) return std::nullopt;
    if (!mantissa.empty() && mantissa.front() == '+') mantissa.remove_prefix(1);
    std::string text(mantissa);
    text += 'e';
    text += std::to_string(exponent);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The exponent of a prefix written exactly as `text`; nullopt for another text.
inline std::optional<int> prefixExponent(std::string_view text) {
    if (text.empty()) return 0;
    for (const Prefix &p : kPrefixes)
        if (p.text == text) return p.exponent;
    return std::nullopt;
}

inline std::string_view prefixText(int exponent) {
    for (const Prefix &p : kPrefixes)
        if (p.exponent == exponent) return p.text;
    return {};
}

// Shortest (precision < 0) or rounded scientific digits of a finite value:
// the digits without sign or point, and the decimal exponent of the first.
struct Scientific {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

inline Scientific scientific(double value, int precision) {
    char buffer[64];
    const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                      std::chars_format::scientific)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                      std::chars_format::scientific, precision);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    Scientific s;
    size_t i = 0;
    if (text[i] == '-') {
        s.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (isDigit(text[i])) s.digits += text[i];
    int exponent = 0;
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                    exponent);
    s.exponent = exponent;
    return s;
}

inline int floorToThree(int exponent) {
    return exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
}

// digits x 10^(exponent - shift) written as a decimal: the point after
// shift + 1 digits, zeros added where the digits run out; trailing zeros of
// the fraction dropped.
inline std::string placePoint(const Scientific &s, int shift) {
    std::string integer =
        s.digits.substr(0, (std::min)(s.digits.size(), static_cast<size_t>(shift + 1)));
    while (integer.size() < static_cast<size_t>(shift + 1))
        integer += '0';
    std::string fraction = s.digits.size() > integer.size() ? s.digits.substr(integer.size()) : "";
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (s.negative ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

inline std::string nonFinite(double value) {
    return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
}

} // namespace detail
/** @endcond */

/**
 * Reads a quantity that may carry one of `units`.
 * @param text  the whole text, e.g. "500mVpp", "2.5 MHz", "1e-7", "400us".
 * @param units the units the text may end with (say {"Vpp", "V"}); the
 *              longest that matches is taken. Empty: the text carries none.
 * @return the value and the unit found (empty when the text carries none);
 *         nullopt when the text is not a quantity of the grammar.
 */
inline std::optional<Quantity> parse(std::string_view text,
                                     std::initializer_list<std::string_view> units = {}) {
    const std::optional<detail::Number> number = detail::scanNumber(text);
    if (!number) return std::nullopt;
    std::string_view rest = text.substr(number->length);
    const size_t blanks = (std::min)(rest.find_first_not_of(' '), rest.size());
    rest.remove_prefix(blanks);
    if (blanks > 0 && rest.empty()) return std::nullopt; // a trailing blank
    std::string_view unit;
    for (std::string_view u : units)
        if (!u.empty() && u.size() > unit.size() && detail::endsWith(rest, u)) unit = u;
    rest.remove_suffix(unit.size());
    const std::optional<int> prefix = detail::prefixExponent(rest);
    if (!prefix || (*prefix != 0 && unit == detail::kPercent)) return std::nullopt;
    const std::optional<double> value =
        detail::decimalValue(number->mantissa, number->exponent + *prefix);
    if (!value) return std::nullopt;
    return Quantity{*value, unit};
}

/**
 * Reads a value in one unit, which the text may leave out.
 * @return the value; nullopt when the text is not a quantity, or carries
 *         another unit.
 */
inline std::optional<double> parseValue(std::string_view text, std::string_view unit = {}) {
    const std::optional<Quantity> q = unit.empty() ? parse(text) : parse(text, {unit});
    return q ? std::optional<double>(q->value) : std::nullopt;
}

/**
 * Writes a value so that parse() gives the same double back: the shortest
 * digits that do, with the prefix of their exponent (p to G) and the unit.
 * `format(1e-7, "s")` is "100ns", `format(2500, "Hz")` "2.5kHz",
 * `format(0.1 + 0.2)` "300.00000000000004m". Values below 1e-12 or from 1e12
 * on, and every value with `%` or Notation::Plain, are written without a
 * prefix, as `std::to_chars` writes them shortest ("1e-15", "4e-04", "2500").
 * @return the text; "nan", "inf" or "-inf" (which parse() refuses) for a
 *         value that is not finite.
 */
inline std::string format(double value, std::string_view unit = {},
                          Notation notation = Notation::Prefixed) {
    if (!std::isfinite(value)) return detail::nonFinite(value);
    const detail::Scientific s = detail::scientific(value, -1);
    const int prefix = detail::floorToThree(s.exponent);
    if (notation == Notation::Plain || unit == detail::kPercent || value == 0 ||
        prefix < detail::kSmallestPrefixExponent || prefix > detail::kLargestPrefixExponent) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr) + std::string(unit);
    }
    return detail::placePoint(s, s.exponent - prefix) + std::string(detail::prefixText(prefix)) +
           std::string(unit);
}

/**
 * Writes a value for people to read: rounded to `digits` significant digits
 * (trailing zeros dropped), a space, the prefix and the unit: "500 mV",
 * "1 kHz" (for 999.96), "2.5 us", "0 V". Does not round-trip.
 * @param digits significant digits, 1 to 17.
 */
inline std::string formatSignificant(double value, std::string_view unit, int digits = 3) {
    if (!std::isfinite(value)) return detail::nonFinite(value) + " " + std::string(unit);
    digits = digits < 1 ? 1 : digits > 17 ? 17 : digits;
    const detail::Scientific s = detail::scientific(value, digits - 1);
    int prefix = detail::floorToThree(s.exponent);
    if (value == 0 || unit == detail::kPercent) prefix = 0;
    if (prefix < detail::kSmallestPrefixExponent) prefix = detail::kSmallestPrefixExponent;
    if (prefix > detail::kLargestPrefixExponent) prefix = detail::kLargestPrefixExponent;
    const int shift = s.exponent - prefix;
    std::string number;
    if (value == 0) {
        number = s.negative ? "-0" : "0";
    } else if (shift >= 0) {
        number = detail::placePoint(s, shift);
    } else { // a value below the smallest prefix: 0.00… of it
        detail::Scientific padded = s;
        padded.digits = std::string(static_cast<size_t>(-shift), '0') + s.digits;
        number = detail::placePoint(padded, 0);
    }
    return number + " " + std::string(detail::prefixText(prefix)) + std::string(unit);
}

} // namespace quantity
} // namespace sdkveskdll

#endif // SDKVESKDLL_QUANTITY_HPP
