#include "simulator_link.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace demo {
namespace {

// The driver library is loaded with the SDK, before main runs.
void *driverSymbol(const char *name) {
#if defined(_WIN32)
    HMODULE driver = GetModuleHandleA("DSOVESKUSB.dll");
    return driver ? reinterpret_cast<void *>(GetProcAddress(driver, name)) : nullptr;
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

} // namespace

SimulatorLink::SimulatorLink()
    : configure_(reinterpret_cast<Configure>(driverSymbol("simConfigure"))),
      lastError_(reinterpret_cast<LastError>(driverSymbol("simLastError"))) {}

bool SimulatorLink::configure(const std::string &description, std::string &error) const {
    if (!configure_) {
        error = "the driver has no simulator interface";
        return false;
    }
    if (configure_(description.c_str()) == 1) return true;
    error = lastError_ ? lastError_() : "refused";
    return false;
}

} // namespace demo
