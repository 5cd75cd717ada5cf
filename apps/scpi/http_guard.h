// Refusing HTTP on the SCPI port. Any web page can make the browser send a
// request to a loopback port, and a raw socket would run the lines of its
// body as commands; so a connection any of whose lines is an HTTP request
// line or header field is closed before the lines that came with it run. No
// SCPI message looks like either: a mnemonic holds no '-', no blank follows
// a colon in a header, and no parameter reads HTTP/1.1.
#pragma once

#include <string_view>

namespace scpi {

// METHOD SP request-target SP HTTP/digit[.digit]
bool looksLikeRequestLine(std::string_view line);
// field-name ":" followed by a blank or the end of the line, or a
// field-name holding a '-' followed by ":".
bool looksLikeHeaderField(std::string_view line);

// Either of the two; `line` is without its newline.
inline bool looksLikeHttp(std::string_view line) {
    return looksLikeRequestLine(line) || looksLikeHeaderField(line);
}

} // namespace scpi
