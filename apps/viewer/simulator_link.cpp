#include "simulator_link.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace viewer {
namespace {

// The driver library is loaded with the SDK, before main runs.
template <typename Function> Function driverEntry(const char *name) {
#if defined(_WIN32)
    HMODULE driver = GetModuleHandleA("DSOVESKUSB.dll");
    return driver
               ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(driver, name)))
               : nullptr;
#else
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
#endif
}

} // namespace

SimulatorLink::SimulatorLink()
    : configure_(driverEntry<decltype(configure_)>("simConfigure")),
      lastError_(driverEntry<decltype(lastError_)>("simLastError")),
      setSignal_(driverEntry<decltype(setSignal_)>("simSetSignal")),
      getSignal_(driverEntry<decltype(getSignal_)>("simGetSignal")) {}

bool SimulatorLink::configure(const std::string &description, std::string &error) const {
    if (!configure_) {
        error = "the driver has no simulator interface";
        return false;
    }
    if (configure_(description.c_str()) == 1) return true;
    error = lastError_ ? lastError_() : "refused";
    return false;
}

bool SimulatorLink::setSignal(uint32_t dev, int channel, const SimSignal &signal) const {
    return setSignal_ && setSignal_(dev, channel, &signal) == 1;
}

bool SimulatorLink::getSignal(uint32_t dev, int channel, SimSignal &signal) const {
    return getSignal_ && getSignal_(dev, channel, &signal) == 1;
}

} // namespace viewer
