// A small capture for the tests: two channels of given codes at 1 V/div,
// 0 V at code 128, one entry a microsecond, the trigger at entry 0.
#pragma once

#include "capture.h"

#include <memory>
#include <vector>

namespace viewer {

inline std::shared_ptr<Capture> makeCapture(std::vector<uint16_t> ch1, std::vector<uint16_t> ch2) {
    auto c = std::make_shared<Capture>();
    c->settings = defaultSettings();
    for (Channel &k : c->settings.channel) {
        k.voltage = 6;
        k.position = 128;
    }
    c->acq = {0, 2, 15, 50, 10, 0};
    c->span = {0, uint32_t(ch1.size())};
    c->windowFirst = 0;
    c->windowCount = uint32_t(ch1.size());
    c->interval = 1e-6;
    c->triggerEntry = 0;
    c->records[0] = std::move(ch1);
    c->records[1] = std::move(ch2);
    return c;
}

} // namespace viewer
