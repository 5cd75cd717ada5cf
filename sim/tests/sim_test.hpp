// Shared set-up of the simulator's tests: a fresh simulator in instant mode,
// and signals and settings written as one line each.
#pragma once

#include "DSOVESKUSB_sim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace simtest {

class Simulated : public ::testing::Test {
  protected:
    void SetUp() override {
        simReset();
        simSetInstant(1);
    }
};

inline SimSignal signal(SimWaveform waveform, double frequency, double vpp, double offset = 0,
                        double noise = 0, double phase = 0) {
    return SimSignal{waveform, frequency, vpp, offset, noise, phase};
}

inline void setSignals(const SimSignal &ch1, const SimSignal &ch2) {
    ASSERT_EQ(simSetSignal(0, 1, &ch1), 1);
    ASSERT_EQ(simSetSignal(0, 2, &ch2), 1);
}

// Sample code of `volts` on a channel at a range and a position.
inline double codeOf(double volts, double voltsPerDivision, int position) {
    return 256 - position + volts * 32 / voltsPerDivision;
}

} // namespace simtest
