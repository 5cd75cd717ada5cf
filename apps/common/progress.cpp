#include "progress.h"

#include <cstdarg>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define APP_ISATTY _isatty
#define APP_FILENO _fileno
#else
#include <unistd.h>
#define APP_ISATTY isatty
#define APP_FILENO fileno
#endif

namespace scopeapp {

ProgressLine::ProgressLine() : terminal_(APP_ISATTY(APP_FILENO(stderr)) != 0) {}

void ProgressLine::show(const char *format, ...) {
    if (terminal_) std::fputc('\r', stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    if (terminal_) {
        open_ = true;
    } else {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

void ProgressLine::finish() {
    if (open_) std::fputc('\n', stderr);
    open_ = false;
}

} // namespace scopeapp
