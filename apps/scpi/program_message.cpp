#include "program_message.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace scpi {
namespace {

constexpr size_t kLongestMnemonic = 12;
constexpr size_t kLongestSuffix = 12;
constexpr size_t kLongestSuffixDigits = 9;

bool isSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isAlpha(c) || isDigit(c) || c == '_'; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

[[noreturn]] void fail(int code, std::string info = {}) { throw Error{code, std::move(info)}; }

// A byte that is not printable ASCII is an invalid character; anything else
// out of place is a syntax error.
[[noreturn]] void unexpected(char c) {
    const auto byte = static_cast<unsigned char>(c);
    fail(byte >= 0x7F ? -101 : -102);
}

int digitValue(char c, int base) {
    int v = isDigit(c) ? c - '0' : (isAlpha(c) ? upper(c) - 'A' + 10 : 99);
    return v < base ? v : -1;
}

} // namespace

void MessageReader::skipSpace() {
    while (at_ < text_.size() && isSpace(text_[at_]))
        ++at_;
}

bool MessageReader::atUnitEnd() const { return at_ >= text_.size() || text_[at_] == ';'; }

bool MessageReader::next(ProgramUnit &unit) {
    skipSpace();
    if (at_ >= text_.size()) return false;
    if (text_[at_] == ';') fail(-102, "empty command");
    unit = ProgramUnit{};
    unit.header = readHeader();
    if (!atUnitEnd() && !isSpace(text_[at_])) fail(-111);
    skipSpace();
    while (!atUnitEnd()) {
        unit.parameters.push_back(readParameter());
        skipSpace();
        if (atUnitEnd()) break;
        if (text_[at_] != ',') fail(-103);
        ++at_;
        skipSpace();
        if (atUnitEnd()) fail(-102, "parameter missing after ','");
    }
    if (at_ < text_.size()) ++at_; // the ';'
    return true;
}

Header MessageReader::readHeader() {
    Header h;
    if (text_[at_] == '*') {
        ++at_;
        h.common = true;
        h.nodes.push_back(readMnemonic());
    } else {
        if (text_[at_] == ':') {
            h.absolute = true;
            ++at_;
        }
        h.nodes.push_back(readMnemonic());
        while (at_ < text_.size() && text_[at_] == ':') {
            ++at_;
            h.nodes.push_back(readMnemonic());
        }
    }
    if (at_ < text_.size() && text_[at_] == '?') {
        h.query = true;
        ++at_;
    }
    return h;
}

Mnemonic MessageReader::readMnemonic() {
    if (at_ >= text_.size()) fail(-102, "header incomplete");
    if (!isAlpha(text_[at_])) unexpected(text_[at_]);
    const std::string word = readWord(kLongestMnemonic, -112);
    size_t digits = word.size();
    while (isDigit(word[digits - 1]))
        --digits;
    Mnemonic m{word.substr(0, digits), std::nullopt};
    if (digits < word.size()) {
        if (word.size() - digits > kLongestSuffixDigits) fail(-114);
        m.suffix = static_cast<unsigned>(std::stoul(word.substr(digits)));
    }
    return m;
}

std::string MessageReader::readWord(size_t longest, int tooLong) {
    std::string word;
    while (at_ < text_.size() && isWordChar(text_[at_]))
        word += upper(text_[at_++]);
    if (word.size() > longest) fail(tooLong);
    return word;
}

Parameter MessageReader::readParameter() {
    const char c = text_[at_];
    if (isDigit(c) || c == '+' || c == '-' || c == '.') return readNumber();
    if (c == '"' || c == '\'') return readString();
    if (c == '#') return readNonDecimal();
    if (c == '(') fail(-178);
    if (!isAlpha(c)) unexpected(c);
    Parameter p;
    p.kind = DataKind::Character;
    p.text = readWord(kLongestMnemonic, -144);
    return p;
}

Parameter MessageReader::readNumber() {
    const size_t start = at_;
    if (text_[at_] == '+' || text_[at_] == '-') ++at_;
    size_t digits = 0;
    for (; at_ < text_.size() && isDigit(text_[at_]); ++at_)
        ++digits;
    if (at_ < text_.size() && text_[at_] == '.') {
        for (++at_; at_ < text_.size() && isDigit(text_[at_]); ++at_)
            ++digits;
    }
    if (digits == 0) fail(-102, "number without digits");
    if (at_ < text_.size() && upper(text_[at_]) == 'E') {
        size_t e = at_ + 1;
        if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
        if (e < text_.size() && isDigit(text_[e])) {
            at_ = e;
            while (at_ < text_.size() && isDigit(text_[at_]))
                ++at_;
        }
    }
    std::string_view number = text_.substr(start, at_ - start);
    if (number[0] == '+') number.remove_prefix(1);
    Parameter p;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), p.number);
    if (result.ec == std::errc::result_out_of_range) fail(-123);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) fail(-102);
    // A suffix may follow after white space: "500 mV".
    const size_t afterNumber = at_;
    skipSpace();
    if (at_ < text_.size() && isAlpha(text_[at_])) {
        while (at_ < text_.size() && (isAlpha(text_[at_]) || text_[at_] == '/'))
            p.suffix += upper(text_[at_++]);
        if (p.suffix.size() > kLongestSuffix) fail(-134);
    } else {
        at_ = afterNumber;
    }
    return p;
}

Parameter MessageReader::readNonDecimal() {
    ++at_; // '#'
    if (at_ >= text_.size()) fail(-102);
    const char kind = upper(text_[at_]);
    if (isDigit(kind)) fail(-168);
    const int base = kind == 'H' ? 16 : kind == 'Q' ? 8 : kind == 'B' ? 2 : 0;
    if (base == 0) fail(-102);
    ++at_;
    Parameter p;
    size_t digits = 0;
    for (int v; at_ < text_.size() && (v = digitValue(text_[at_], base)) >= 0; ++at_, ++digits) {
        p.number = p.number * base + v;
    }
    if (digits == 0) fail(-102, "number without digits");
    if (!std::isfinite(p.number)) fail(-123);
    return p;
}

Parameter MessageReader::readString() {
    const char quote = text_[at_++];
    Parameter p;
    p.kind = DataKind::String;
    for (;;) {
        if (at_ >= text_.size()) fail(-151, "string not closed");
        const char c = text_[at_++];
        if (c != quote) {
            p.text += c;
        } else if (at_ < text_.size() && text_[at_] == quote) {
            p.text += quote;
            ++at_;
        } else {
            return p;
        }
    }
}

} // namespace scpi
