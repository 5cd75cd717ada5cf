// The driver entries apart from the records: device search, variant, level
// table, read values, and the faults that make a device fail.
#include "capture_support.hpp"

#include <vector>

namespace {

using namespace simtest;

class Entries : public Simulated {};

TEST_F(Entries, SearchFindsTheDevicesOfTheCount) {
    EXPECT_EQ(drvSearchDevice(0), 1);
    EXPECT_EQ(drvSearchDevice(1), 0);
    ASSERT_EQ(simSetDeviceCount(SIM_MAX_DEVICES), 1);
    for (uint32_t dev = 0; dev < SIM_MAX_DEVICES; ++dev)
        EXPECT_EQ(drvSearchDevice(dev), 1);
    EXPECT_EQ(drvSearchDevice(SIM_MAX_DEVICES), 0);
    EXPECT_EQ(drvSearchDevice(0xFFFFFFFFu), 0);
    EXPECT_EQ(simSetDeviceCount(SIM_MAX_DEVICES + 1), 0);
}

TEST_F(Entries, VariantIsPerDevice) {
    ASSERT_EQ(simSetDeviceCount(2), 1);
    EXPECT_EQ(drvQueryVariant(0), 0);
    ASSERT_EQ(simSetVariant(1, 1), 1);
    EXPECT_EQ(drvQueryVariant(0), 0);
    EXPECT_EQ(drvQueryVariant(1), 1);
}

TEST_F(Entries, LevelTableComesAsHighAndLowBytes) {
    std::vector<uint16_t> words(20, 0xFFFF);
    EXPECT_EQ(drvGetChannelLevel(0, words.data(), 19), 1);
    for (uint32_t i = 0; i < 9; ++i) {
        const uint16_t level = static_cast<uint16_t>(0x8000 + 64 * (int(i) - 4));
        EXPECT_EQ(words[2 * i], level >> 8) << i;
        EXPECT_EQ(words[2 * i + 1], level & 0xFF) << i;
    }
    EXPECT_EQ(words[18], 0x7F); // the high half of level 9, 0x8000 - 256 + 8
    EXPECT_EQ(words[19], 0xFFFF);
    EXPECT_EQ(drvGetChannelLevel(0, nullptr, 0), 1);
}

TEST_F(Entries, ReadValuesSayNone) {
    uint32_t first = 0, second = 0;
    EXPECT_EQ(drvGetReadParams(0, &first, &second), 1);
    EXPECT_EQ(first, 255u);
    EXPECT_EQ(second, 255u);
}

// Every entry of a device that does not answer gives 0 and writes nothing.
void expectDeviceFails(uint32_t dev) {
    Settings s;
    AcquisitionSettings acq{0, 2, 16, 50, 0, 0};
    OffsetSettings offsets{128, 128, 128, 128, 128};
    uint32_t word = 0x5A5A, first = 0x5A5A, second = 0x5A5A;
    std::vector<uint16_t> words(4, 0x5A5A);
    EXPECT_EQ(drvSearchDevice(dev), 0);
    EXPECT_EQ(drvInitLevelRange(dev), 0);
    EXPECT_EQ(drvSetVoltageAndCoupling(dev, 6, 6, 1, 1, 0), 0);
    EXPECT_EQ(drvSetOffset(dev, &offsets, 6, 6, 0, 0), 0);
    EXPECT_EQ(drvSetTriggerAndSampleRate(dev, 0, &acq), 0);
    EXPECT_EQ(drvSetTriggerAndSampleRateAlt(dev, 0, &acq, 0, 0, 0, 0, 2), 0);
    EXPECT_EQ(drvSetFilt(dev, 0, 0, 0), 0);
    EXPECT_EQ(drvCaptureStart(dev), 0);
    EXPECT_EQ(drvTriggerEnabled(dev), 0);
    EXPECT_EQ(drvForceTrigger(dev), 0);
    EXPECT_EQ(drvForceTriggerAlt(dev), 0);
    EXPECT_EQ(drvQueryVariant(dev), 0);
    EXPECT_EQ(drvGetCaptureState(dev, &word), 0);
    EXPECT_EQ(drvGetReadParams(dev, &first, &second), 0);
    EXPECT_EQ(drvGetChannelLevel(dev, words.data(), 4), 0);
    EXPECT_EQ(word, 0x5A5Au);
    EXPECT_EQ(first, 0x5A5Au);
    EXPECT_EQ(words, std::vector<uint16_t>(4, 0x5A5A));
    const Records r = read(s, dev, 0x5A5A);
    EXPECT_EQ(r.ch[0], std::vector<uint16_t>(10241, 0x5A5A));
    EXPECT_EQ(r.ch[1], std::vector<uint16_t>(10241, 0x5A5A));
}

TEST_F(Entries, ADeviceNotFoundFailsEveryEntry) {
    ASSERT_EQ(simSetPresent(0, 0), 1);
    expectDeviceFails(0);
    ASSERT_EQ(simSetPresent(0, 1), 1);
    EXPECT_EQ(drvSearchDevice(0), 1);
    expectDeviceFails(1); // beyond the device count
}

TEST_F(Entries, ADeviceVanishesAfterItsReads) {
    ASSERT_EQ(simVanishAfterReads(0, 2), 1);
    Settings s;
    capture(s);
    EXPECT_EQ(drvSearchDevice(0), 1);
    capture(s);
    expectDeviceFails(0);
    SimStatus status{};
    ASSERT_EQ(simGetStatus(0, &status), 1);
    EXPECT_EQ(status.present, 0);
    EXPECT_EQ(status.reads, 2u);
}

TEST_F(Entries, AFaultOfOneDeviceLeavesTheOthers) {
    ASSERT_EQ(simSetDeviceCount(2), 1);
    ASSERT_EQ(simSetPresent(1, 0), 1);
    EXPECT_EQ(drvSearchDevice(0), 1);
    expectDeviceFails(1);
}

TEST_F(Entries, ControlRefusesBadArguments) {
    const SimSignal good = signal(SIM_WAVE_SINE, 1000, 1);
    SimSignal bad = good;
    EXPECT_EQ(simSetSignal(0, 0, &good), 0);
    EXPECT_EQ(simSetSignal(0, 3, &good), 0);
    EXPECT_EQ(simSetSignal(SIM_MAX_DEVICES, 1, &good), 0);
    EXPECT_EQ(simSetSignal(0, 1, nullptr), 0);
    bad.frequency = -1;
    EXPECT_EQ(simSetSignal(0, 1, &bad), 0);
    bad = good;
    bad.amplitude = NAN;
    EXPECT_EQ(simSetSignal(0, 1, &bad), 0);
    bad = good;
    bad.waveform = 6;
    EXPECT_EQ(simSetSignal(0, 1, &bad), 0);
    EXPECT_EQ(simSetClockFactor(0), 0);
    EXPECT_EQ(simSetClockFactor(-2), 0);
    EXPECT_EQ(simSetSlowRead(0, 60001), 0);
    EXPECT_EQ(simConfigure(nullptr), 0);
    SimSignal held{};
    ASSERT_EQ(simGetSignal(0, 1, &held), 1);
    EXPECT_EQ(held.waveform, SIM_WAVE_SINE);
    EXPECT_DOUBLE_EQ(held.amplitude, 3.0);
}

} // namespace
