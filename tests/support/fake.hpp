// C++ conveniences over the test driver's C interface.
#pragma once

#include "fake_driver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace fake {

// Resets the test driver for each test.
class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override { fakeDriverReset(); }
};

inline std::vector<FakeCall> calls() {
    std::vector<FakeCall> log(fakeDriverCallCount());
    for (uint32_t i = 0; i < log.size(); ++i)
        fakeDriverGetCall(i, &log[i]);
    return log;
}

// A call as entry and integer arguments, e.g. {16, {captureWord, first, second}}.
struct Step {
    uint16_t entry;
    std::vector<uint32_t> args;
    bool operator==(const Step &o) const { return entry == o.entry && args == o.args; }
};

inline std::ostream &operator<<(std::ostream &os, const Step &s) {
    os << (s.entry == FAKE_SLEEP ? std::string("sleep") : "drv#" + std::to_string(s.entry)) << "(";
    for (size_t i = 0; i < s.args.size(); ++i)
        os << (i ? ", " : "") << s.args[i];
    return os << ")";
}

// The log as steps, sleeps included.
inline std::vector<Step> steps() {
    std::vector<Step> out;
    for (const FakeCall &c : calls())
        out.push_back({c.entry, {c.args, c.args + c.argCount}});
    return out;
}

// Only the entries of the log, in order.
inline std::vector<uint16_t> entries() {
    std::vector<uint16_t> out;
    for (const FakeCall &c : calls())
        out.push_back(c.entry);
    return out;
}

inline void setRecord(int channel, const std::vector<uint16_t> &data) {
    fakeDriverSetReadRecord(channel, data.data(), static_cast<uint32_t>(data.size()));
}

} // namespace fake
