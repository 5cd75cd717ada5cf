// The text configuration: what a description sets, and what it refuses.
#include "sim_test.hpp"

#include "DSOVESKUSB_driver.h"

#include <string>

namespace {

using simtest::Simulated;

SimSignal channel(int ch) {
    SimSignal s{};
    simGetSignal(0, ch, &s);
    return s;
}

double duty(int ch) {
    double percent = -1;
    simGetDuty(0, ch, &percent);
    return percent;
}

void expectSignal(const SimSignal &s, const SimSignal &want) {
    EXPECT_EQ(s.waveform, want.waveform);
    EXPECT_DOUBLE_EQ(s.frequency, want.frequency);
    EXPECT_DOUBLE_EQ(s.amplitude, want.amplitude);
    EXPECT_DOUBLE_EQ(s.offset, want.offset);
    EXPECT_DOUBLE_EQ(s.noise, want.noise);
    EXPECT_DOUBLE_EQ(s.phase, want.phase);
}

class Description : public Simulated {};

TEST_F(Description, SignalsTakeUnitsPrefixesAndDefaults) {
    struct Case {
        const char *text;
        SimSignal want;
        double duty = 50;
    } cases[] = {
        {"ch1=sine,1k,2Vpp", {SIM_WAVE_SINE, 1000, 2, 0, 0, 0}},
        {"ch1=square,1k,2Vpp,duty=25%", {SIM_WAVE_SQUARE, 1000, 2, 0, 0, 0}, 25},
        {"ch1=square,duty=0.5%,duty=99.5%", {SIM_WAVE_SQUARE, 1000, 1, 0, 0, 0}, 99.5},
        {"ch1=square,duty=25% ch1=square", {SIM_WAVE_SQUARE, 1000, 1, 0, 0, 0}, 50},
        {"ch1=square,2Vpp,2.5MHz,offset=-300mV", {SIM_WAVE_SQUARE, 2.5e6, 2, -0.3, 0, 0}},
        {"ch1=triangle,50Hz,500mVpp,phase=90", {SIM_WAVE_TRIANGLE, 50, 0.5, 0, 0, 90}},
        {"ch1=sawtooth,0.5,1e-3Vpp,noise=2mV", {SIM_WAVE_SAWTOOTH, 0.5, 0.001, 0, 0.002, 0}},
        {"ch1=dc,offset=1.5V", {SIM_WAVE_DC, 1000, 1, 1.5, 0, 0}},
        {"ch1=noise,3Vpp", {SIM_WAVE_NOISE, 1000, 3, 0, 0, 0}},
        {"ch1=sine", {SIM_WAVE_SINE, 1000, 1, 0, 0, 0}},
        {"ch1=off noise=0.1", {SIM_WAVE_DC, 1000, 0, 0, 0, 0}},
        {"noise=0.1 ch1=sine,10k", {SIM_WAVE_SINE, 10000, 1, 0, 0.1, 0}},
        {"ch1=sine,10k,noise=5m noise=0.1", {SIM_WAVE_SINE, 10000, 1, 0, 0.005, 0}},
        {"ch1=sine,1k ch1=square,20k", {SIM_WAVE_SQUARE, 20000, 1, 0, 0, 0}},
        // The prefixes p to G, k and K alike, micro as u or µ; the value is
        // the decimal written (300mV is the double 0.3).
        {"ch1=sine,1K,500uVpp,noise=100nV", {SIM_WAVE_SINE, 1000, 0.0005, 0, 1e-7, 0}},
        {"ch1=square,1GHz,2\xC2\xB5Vpp,offset=+300mV", {SIM_WAVE_SQUARE, 1e9, 2e-6, 0.3, 0, 0}},
        {"ch1=dc,offset=-2500pV,phase=.5k", {SIM_WAVE_DC, 1000, 1, -2.5e-9, 0, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        simReset();
        ASSERT_EQ(simConfigure(c.text), 1) << simLastError();
        expectSignal(channel(1), c.want);
        EXPECT_EQ(duty(1), c.duty);
    }
}

// The duty cycle belongs to the channel: a channel item sets it (50 % when
// left out), the signal alone and other items leave it.
TEST_F(Description, TheDutyCycleChangesWithAChannelItemOnly) {
    ASSERT_EQ(simSetDuty(0, 2, 30), 1);
    const SimSignal square{SIM_WAVE_SQUARE, 500, 1, 0, 0, 0};
    ASSERT_EQ(simSetSignal(0, 2, &square), 1);
    ASSERT_EQ(simConfigure("noise=1mV ch1=sine"), 1);
    EXPECT_EQ(duty(2), 30);
    ASSERT_EQ(simConfigure("ch2=square"), 1);
    EXPECT_EQ(duty(2), 50);
    simSetDuty(0, 2, 30);
    simReset();
    EXPECT_EQ(duty(2), 50);
}

TEST_F(Description, TheDutyCycleTakesOnlyAPercentageStrictlyBetween0And100) {
    for (const double percent : {0.0, 100.0, -5.0, 250.0, std::nan("")}) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(simSetDuty(0, 2, percent), 0);
        EXPECT_EQ(duty(2), 50);
    }
    EXPECT_EQ(simSetDuty(0, 3, 25), 0);
    EXPECT_EQ(simSetDuty(SIM_MAX_DEVICES, 1, 25), 0);
    EXPECT_EQ(simGetDuty(0, 1, nullptr), 0);
    EXPECT_EQ(simSetDuty(0, 1, 0.01), 1);
    EXPECT_EQ(duty(1), 0.01);
}

TEST_F(Description, TheDocumentedExampleSetsBothChannelsAndTheTiming) {
    ASSERT_EQ(
        simConfigure("ch1=sine,1k,2Vpp ch2=square,500,1Vpp,offset=0.5 noise=0.01 seed=7 instant"),
        1);
    expectSignal(channel(1), {SIM_WAVE_SINE, 1000, 2, 0, 0.01, 0});
    expectSignal(channel(2), {SIM_WAVE_SQUARE, 500, 1, 0.5, 0.01, 0});
}

TEST_F(Description, NoiseAloneChangesOnlyTheNoise) {
    const SimSignal before = channel(2);
    ASSERT_EQ(simConfigure("noise=20mV"), 1);
    SimSignal want = before;
    want.noise = 0.02;
    expectSignal(channel(2), want);
}

TEST_F(Description, ABadDescriptionIsRefusedWholeAndSaysWhy) {
    struct Case {
        const char *text;
        const char *mentions;
    } cases[] = {
        {"ch1=sin,1k", "'sin'"},
        {"ch1=sine,1kk", "'1kk'"},
        {"ch1=sine,-5", "'-5'"},
        {"ch1=sine,1e400", "'1e400'"},
        {"ch1=sine,inf", "'inf'"},
        {"ch1=sine,2Vp", "'2Vp'"},
        {"ch1=sine,-2Vpp", "'-2Vpp'"},
        {"ch1=sine,offset=x", "'offset=x'"},
        {"ch1=sine,gain=2", "'gain=2'"},
        {"ch1=sine,,1k", "''"},
        {"ch1=square,duty=25", "'duty=25'"},
        {"ch1=square,duty=0%", "'duty=0%'"},
        {"ch1=square,duty=100%", "'duty=100%'"},
        {"ch1=square,duty=nan%", "'duty=nan%'"},
        {"ch1=sine,duty=25%", "only a square"},
        {"ch3=sine", "'ch3=sine'"},
        {"noise=-1", "'noise=-1'"},
        {"clock=0", "'clock=0'"},
        {"devices=5", "'devices=5'"},
        {"variant=70000", "'variant=70000'"},
        {"slowread=1s", "'slowread=1s'"},
        {"instantly", "'instantly'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        simReset();
        const std::string text = std::string("ch2=dc,offset=1 ") + c.text;
        EXPECT_EQ(simConfigure(text.c_str()), 0);
        EXPECT_NE(std::string(simLastError()).find(c.mentions), std::string::npos)
            << simLastError();
        // Nothing of it applies, not even the good item before the bad one.
        EXPECT_EQ(channel(2).waveform, SIM_WAVE_SQUARE);
        EXPECT_EQ(drvSearchDevice(0), 1);
    }
}

TEST_F(Description, WordsSetDevicesVariantAndFaults) {
    ASSERT_EQ(simConfigure("devices=3 variant=1"), 1);
    EXPECT_EQ(drvSearchDevice(2), 1);
    EXPECT_EQ(drvSearchDevice(3), 0);
    EXPECT_EQ(drvQueryVariant(1), 1);
    ASSERT_EQ(simConfigure("notfound"), 1);
    for (uint32_t dev = 0; dev < SIM_MAX_DEVICES; ++dev)
        EXPECT_EQ(drvSearchDevice(dev), 0);
}

} // namespace
