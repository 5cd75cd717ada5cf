#include "progress.h"

#include <cstdarg>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define DEMO_ISATTY _isatty
#define DEMO_FILENO _fileno
#else
#include <unistd.h>
#define DEMO_ISATTY isatty
#define DEMO_FILENO fileno
#endif

namespace demo {

ProgressLine::ProgressLine() : terminal_(DEMO_ISATTY(DEMO_FILENO(stderr)) != 0) {}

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

} // namespace demo
