// Test build of the sleep seam: the request goes into the test driver's call
// log, in order with the driver calls, and the call returns at once.
#include "platform/sleep.h"

#include "fake_driver.h"

namespace sdk::platform {

void sleepMs(uint32_t milliseconds) { fakeDriverRecordSleep(milliseconds); }

} // namespace sdk::platform
