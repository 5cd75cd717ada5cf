#include "http_guard.h"

#include <cctype>
#include <cstring>

namespace scpi {
namespace {

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c));
}

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHttpVersion(std::string_view v) {
    if (v.substr(0, 5) != "HTTP/" || v.size() < 6 || !isDigit(v[5])) return false;
    return v.size() == 6 || (v.size() == 8 && v[6] == '.' && isDigit(v[7]));
}

} // namespace

bool looksLikeRequestLine(std::string_view line) {
    line = withoutCarriageReturn(line);
    const size_t methodEnd = line.find(' ');
    if (methodEnd == 0 || methodEnd == std::string_view::npos) return false;
    for (size_t i = 0; i < methodEnd; ++i)
        if (!isTokenChar(line[i])) return false;
    const size_t targetEnd = line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos || targetEnd == methodEnd + 1) return false;
    return isHttpVersion(line.substr(targetEnd + 1));
}

bool looksLikeHeaderField(std::string_view line) {
    line = withoutCarriageReturn(line);
    size_t i = 0;
    bool dash = false;
    for (; i < line.size() && isTokenChar(line[i]); ++i)
        dash = dash || line[i] == '-';
    if (i == 0 || i == line.size() || line[i] != ':') return false;
    const size_t next = i + 1;
    return dash || next == line.size() || line[next] == ' ' || line[next] == '\t';
}

} // namespace scpi
