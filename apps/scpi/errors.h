// The error and event numbers a client reads from :SYSTem:ERRor?, with their
// standard texts, and how they reach the status registers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scpi {

// Thrown by the parser and the commands; the session queues it and goes on
// as the number's class says (command errors end the program message).
struct Error {
    int code;
    std::string info; // appended to the text after ';' when not empty
};

// The standard text of `code` ("Undefined header"); empty for an unknown number.
std::string_view errorText(int code);

// The event status register bit the number sets: 5 command error (-1xx),
// 4 execution error (-2xx), 3 device-dependent error (-3xx and positive),
// 2 query error (-4xx); 0 for no error.
uint8_t eventBitOf(int code);

// -1xx: the message could not be parsed; the rest of it is not run.
inline bool isCommandError(int code) { return code <= -100 && code > -200; }

} // namespace scpi
