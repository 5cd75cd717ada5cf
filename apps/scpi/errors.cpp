#include "errors.h"

namespace scpi {
namespace {

struct ErrorText {
    int code;
    const char *text;
};

constexpr ErrorText kErrorTexts[] = {
    {0, "No error"},
    {-100, "Command error"},
    {-101, "Invalid character"},
    {-102, "Syntax error"},
    {-103, "Invalid separator"},
    {-104, "Data type error"},
    {-108, "Parameter not allowed"},
    {-109, "Missing parameter"},
    {-111, "Header separator error"},
    {-112, "Program mnemonic too long"},
    {-113, "Undefined header"},
    {-114, "Header suffix out of range"},
    {-120, "Numeric data error"},
    {-123, "Exponent too large"},
    {-131, "Invalid suffix"},
    {-134, "Suffix too long"},
    {-138, "Suffix not allowed"},
    {-144, "Character data too long"},
    {-151, "Invalid string data"},
    {-168, "Block data not allowed"},
    {-178, "Expression data not allowed"},
    {-200, "Execution error"},
    {-221, "Settings conflict"},
    {-222, "Data out of range"},
    {-224, "Illegal parameter value"},
    {-230, "Data corrupt or stale"},
    {-241, "Hardware missing"},
    {-350, "Queue overflow"},
    {-363, "Input buffer overrun"},
    {-410, "Query INTERRUPTED"},
    {-420, "Query UNTERMINATED"},
};

} // namespace

std::string_view errorText(int code) {
    for (const ErrorText &e : kErrorTexts)
        if (e.code == code) return e.text;
    return {};
}

uint8_t eventBitOf(int code) {
    if (code == 0) return 0;
    if (code > 0 || (code <= -300 && code > -400)) return 1u << 3;
    if (code <= -400) return 1u << 2;
    if (code <= -200) return 1u << 4;
    return 1u << 5;
}

} // namespace scpi
