#include "scpi_service.h"

#include <cstdio>

namespace viewer {
namespace {

scpi::ServerOptions serverOptions(const scopeapp::ListenAddress &where) {
    scpi::ServerOptions o;
    o.address = where.address;
    o.port = where.port;
    o.notice = [](const std::string &text) {
        std::fprintf(stderr, "scope-view: SCPI: %s\n", text.c_str());
    };
    return o;
}

} // namespace

ScpiService::ScpiService(const scopeapp::ListenAddress &where, SettingsStore &store, FrameHub &hub,
                         SdkCalls &calls, uint32_t device, const Settings &defaults)
    : address_(where.address), instrument_(store, hub, calls, device, defaults),
      engine_(instrument_), server_(engine_, serverOptions(where)) {}

bool ScpiService::start(std::string &error) {
    if (!server_.start(error)) return false;
    if (!scopeapp::isLoopbackAddress(address_))
        std::fprintf(stderr,
                     "scope-view: warning: SCPI on %s: anyone who can reach this machine can "
                     "drive the instrument\n",
                     address_.c_str());
    return true;
}

std::string ScpiService::endpoint() const {
    const bool v6 = address_.find(':') != std::string::npos;
    return (v6 ? "[" + address_ + "]" : address_) + ":" + std::to_string(server_.port());
}

void ScpiService::stop() {
    instrument_.abandon();
    server_.stop();
}

} // namespace viewer
