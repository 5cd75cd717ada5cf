#include "platform/sleep.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif

namespace sdk::platform {

void sleepMs(uint32_t milliseconds) {
#if defined(_WIN32)
    ::Sleep(milliseconds);
#else
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
#endif
}

} // namespace sdk::platform
