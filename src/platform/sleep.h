// The one place where the library waits. The shipped library sleeps with the
// platform's millisecond sleep (KERNEL32 Sleep on Windows); the test build links
// a recorder in its place that logs the request and returns at once.
#pragma once

#include <cstdint>

namespace sdk::platform {

void sleepMs(uint32_t milliseconds);

} // namespace sdk::platform
