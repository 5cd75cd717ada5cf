#include "response_format.h"

#include <charconv>
#include <cmath>

namespace scpi {

std::string formatReal(double value) {
    if (!std::isfinite(value)) return std::string(kNotANumber);
    char text[40];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    std::string out(text, result.ptr);
    for (char &c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string quoteString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string blockHeader(size_t length) {
    const std::string digits = std::to_string(length);
    return "#" + std::to_string(digits.size()) + digits;
}

std::string definiteBlock(std::string_view bytes) {
    return blockHeader(bytes.size()).append(bytes);
}

} // namespace scpi
