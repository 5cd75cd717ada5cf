// Captures through the driver entries: the capture states, where the trigger
// sample sits, the codes of a signal, noise, and the live input.
#include "capture_support.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace simtest;

class Capture : public Simulated {};

TEST_F(Capture, StatesFollowTheCapture) {
    Settings s;
    send(s);
    uint32_t word = 0;
    EXPECT_EQ(drvGetCaptureState(0, &word), 0); // nothing started
    drvCaptureStart(0);
    EXPECT_EQ(drvGetCaptureState(0, &word), 0); // trigger not armed
    drvTriggerEnabled(0);
    EXPECT_EQ(drvGetCaptureState(0, &word), 2);
    EXPECT_EQ(word, 1u);
    read(s);
    EXPECT_EQ(drvGetCaptureState(0, &word), 0); // the read ended the capture
}

TEST_F(Capture, InRealTimeACaptureWaitsForTheTriggerAndThenRecords) {
    ASSERT_EQ(simSetInstant(0), 1);
    // A 0.01 Hz sine crosses the level only once every 100 s, and a 10K
    // record at 400 ms per division takes 4 s.
    setSignals(signal(SIM_WAVE_SINE, 0.01, 3, 0, 0, 90), signal(SIM_WAVE_DC, 0, 0));
    Settings s;
    s.timeBase = 24;
    s.triggerPosition = 0;
    send(s);
    drvCaptureStart(0);
    drvTriggerEnabled(0);
    uint32_t word = 0;
    EXPECT_EQ(drvGetCaptureState(0, &word), 0);
    drvForceTrigger(0);
    EXPECT_EQ(drvGetCaptureState(0, &word), 1);
}

TEST_F(Capture, WithoutTriggerOnlyAForcedTriggerCompletesIt) {
    struct Case {
        const char *name;
        SimSignal ch1;
        uint16_t level;
        bool noTrigger;
    } cases[] = {
        {"fault", signal(SIM_WAVE_SINE, 1000, 3), 128, true},
        {"DC", signal(SIM_WAVE_DC, 0, 0, 1), 128, false},
        {"noise", signal(SIM_WAVE_NOISE, 1000, 3), 128, false},
        {"level above the peaks", signal(SIM_WAVE_SINE, 1000, 1), 50, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        simReset();
        simSetInstant(1);
        simSetNoTrigger(0, c.noTrigger);
        setSignals(c.ch1, signal(SIM_WAVE_SINE, 1000, 3));
        Settings s;
        s.offsets.Ch1TriggerLevel = c.level;
        send(s);
        drvCaptureStart(0);
        drvTriggerEnabled(0);
        uint32_t word = 0;
        EXPECT_EQ(drvGetCaptureState(0, &word), 0);
        EXPECT_EQ(drvGetCaptureState(0, &word), 0);
        drvForceTrigger(0);
        EXPECT_EQ(drvGetCaptureState(0, &word), 2);
    }
}

// The trigger sample sits where the SDK looks for it, with the level's code
// and the slope around it.
TEST_F(Capture, TriggerSampleSitsAtTheExpectedIndexOnTheLevel) {
    struct Case {
        uint16_t timeBase, position, lengthCode, slope, source;
        uint32_t index;
    } cases[] = {
        {16, 50, 0, 0, 0, 5120},  {16, 0, 0, 0, 0, 0},      {16, 100, 0, 0, 0, 10239},
        {16, 1, 1, 0, 0, 327},    {16, 50, 1, 1, 1, 16384}, {16, 100, 1, 0, 1, 32767},
        {20, 77, 1, 1, 0, 25231}, {8, 50, 0, 0, 0, 5120},   {8, 0, 0, 0, 1, 40},
        {8, 100, 0, 1, 0, 10239}, {3, 50, 1, 0, 0, 5120},   {16, 250, 0, 0, 0, 10239},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time base " << c.timeBase << ", position " << c.position
                     << ", length code " << c.lengthCode << ", slope " << c.slope);
        // A period of 2000 samples or more, so that 50 samples rise or fall clearly.
        SimStatus status{};
        Settings s;
        s.timeBase = c.timeBase;
        s.triggerPosition = c.position;
        s.lengthCode = c.lengthCode;
        s.slope = c.slope;
        s.triggerSource = c.source;
        s.offsets.Ch1TriggerLevel = 95;  // code 160: 1 V at 1 V/div and position 128
        s.offsets.Ch2TriggerLevel = 175; // code 80: -1.5 V
        send(s);
        simGetStatus(0, &status);
        const double frequency = 1 / (2000 * status.sampleInterval);
        setSignals(signal(SIM_WAVE_SINE, frequency, 4),
                   signal(SIM_WAVE_TRIANGLE, frequency / 3, 5));
        const Records r = capture(s);
        const int ch = c.source;
        const int level = 255 - (ch == 0 ? 95 : 175);
        // Entry 0 carries no sample, so a trigger there is seen at entry 1.
        EXPECT_NEAR(r.code(ch, std::max<uint32_t>(c.index, 1)), level, 1);
        const int before =
            c.index >= 50 ? r.code(ch, c.index - 50) : level + (c.slope ? 1 : -1) * 99;
        const int after = c.index + 50 < r.ch[ch].size() - 1 ? r.code(ch, c.index + 50)
                                                             : level + (c.slope ? -1 : 1) * 99;
        if (c.slope == 0) {
            EXPECT_LT(before, level);
            EXPECT_GT(after, level);
        } else {
            EXPECT_GT(before, level);
            EXPECT_LT(after, level);
        }
    }
}

TEST_F(Capture, CodesFollowRangePositionAndCoupling) {
    struct Case {
        const char *name;
        uint16_t voltage, coupling, position;
        double offset;
        int code;
    } cases[] = {
        {"1 V/div", 6, 1, 128, 1.0, 160},
        {"10 mV/div", 0, 1, 128, -0.02, 64},
        {"5 V/div", 8, 1, 128, 5.0, 160},
        {"codes above 8 act as 8", 200, 1, 128, 5.0, 160},
        {"position 64", 6, 1, 64, 0.5, 208},
        {"overdriven", 5, 1, 128, 2.5, 288},
        {"saturated", 0, 1, 128, 10, 511},
        {"saturated low", 0, 1, 128, -10, -256},
        {"AC removes the offset", 6, 0, 128, 3.0, 128},
        {"ground", 0, 2, 200, 3.0, 56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSignals(signal(SIM_WAVE_DC, 0, 0, c.offset), signal(SIM_WAVE_DC, 0, 0, c.offset));
        Settings s;
        s.voltage[0] = s.voltage[1] = c.voltage;
        s.coupling[0] = s.coupling[1] = c.coupling;
        s.offsets.Ch1Position = s.offsets.Ch2Position = c.position;
        send(s);
        drvCaptureStart(0);
        drvForceTrigger(0);
        const Records r = read(s);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(r.code(ch, 1), c.code);
            EXPECT_EQ(r.code(ch, 10239), c.code);
        }
    }
}

TEST_F(Capture, ASignalSpansItsPeakToPeakInCodes) {
    // 2 Vpp at 0.5 V/div is 128 codes, offset 0.25 V lifts it by 16.
    setSignals(signal(SIM_WAVE_SQUARE, 1000, 2, 0.25), signal(SIM_WAVE_SAWTOOTH, 1000, 1));
    Settings s;
    s.voltage[0] = 5;
    s.voltage[1] = 4;
    const Records r = capture(s);
    const auto [lo1, hi1] = std::minmax_element(r.ch[0].begin() + 1, r.ch[0].end() - 1);
    EXPECT_EQ(*lo1, 128 - 64 + 16);
    EXPECT_EQ(*hi1, 128 + 64 + 16);
    const auto [lo2, hi2] = std::minmax_element(r.ch[1].begin() + 1, r.ch[1].end() - 1);
    EXPECT_NEAR(*lo2, 128 - 80, 1); // 1 Vpp at 0.2 V/div: 160 codes
    EXPECT_NEAR(*hi2, 128 + 80, 1);
}

// A square of duty cycle 25 % is high for a quarter of each period, and its
// falling edge (where the falling trigger fires) is a quarter period after
// the rising one.
TEST_F(Capture, ASquaresDutyCyclePlacesItsFallingEdge) {
    Settings s;
    s.slope = 1;
    s.offsets.Ch1TriggerLevel = 127; // code 128: 0 V
    send(s);
    SimStatus status{};
    simGetStatus(0, &status);
    const double frequency = 1 / (1000 * status.sampleInterval); // 1000 samples a period
    setSignals(signal(SIM_WAVE_SQUARE, frequency, 2), signal(SIM_WAVE_DC, 0, 0));
    ASSERT_EQ(simSetDuty(0, 1, 25), 1);
    const Records r = capture(s);
    // Ten whole periods.
    EXPECT_NEAR(std::count(r.ch[0].begin() + 120, r.ch[0].begin() + 10120, 128 + 32), 2500, 2);
    EXPECT_EQ(r.code(0, 5119), 160); // the trigger sample, 5120, is on the edge
    EXPECT_EQ(r.code(0, 5121), 96);
    EXPECT_EQ(r.code(0, 5120 - 249), 160);
    EXPECT_EQ(r.code(0, 5120 - 251), 96); // the rising edge a quarter period before
}

TEST_F(Capture, AReadWritesTheEntriesOfItsLengthCodeOnly) {
    for (uint16_t code : {0, 1, 7}) {
        SCOPED_TRACE(code);
        Settings s;
        s.lengthCode = code;
        const Records r = capture(s);
        const size_t entries = code == 0 ? 10240 : 32768;
        EXPECT_EQ(r.ch[0][entries], 0xABCD);
        EXPECT_EQ(r.ch[1][entries], 0xABCD);
        EXPECT_NE(r.ch[0][entries - 1], 0xABCD);
    }
}

TEST_F(Capture, EntryZeroCarriesTheCaptureNumber) {
    Settings s;
    for (int n = 1; n <= 3; ++n) {
        const Records r = capture(s);
        EXPECT_EQ(r.ch[0][0], n);
        EXPECT_EQ(r.ch[1][0], n);
    }
}

TEST_F(Capture, TheCaptureKeepsTheSettingsItStartedWith) {
    setSignals(signal(SIM_WAVE_DC, 0, 0, 1), signal(SIM_WAVE_DC, 0, 0, 1));
    Settings s;
    send(s);
    drvCaptureStart(0);
    drvSetVoltageAndCoupling(0, 7, 7, 1, 1, 0);
    drvForceTrigger(0);
    const Records r = read(s);
    EXPECT_EQ(r.code(0, 100), 160); // 1 V at 1 V/div, not at 2 V/div
}

TEST_F(Capture, NoiseIsSeededAndOfItsRms) {
    auto noisy = [](uint64_t seed) {
        simReset();
        simSetInstant(1);
        simSetSeed(0, seed);
        // 0.1 V rms at 0.1 V/div is 32 codes rms; the filter halves channel 2's.
        setSignals(signal(SIM_WAVE_DC, 0, 0, 0, 0.1), signal(SIM_WAVE_DC, 0, 0, 0, 0.1));
        Settings s;
        s.voltage[0] = s.voltage[1] = 3;
        send(s);
        drvSetFilt(0, 0, 1, 0);
        drvCaptureStart(0);
        drvForceTrigger(0);
        return read(s);
    };
    const Records a = noisy(7), b = noisy(7), c = noisy(8);
    EXPECT_EQ(a.ch[0], b.ch[0]);
    EXPECT_EQ(a.ch[1], b.ch[1]);
    EXPECT_NE(a.ch[0], c.ch[0]);
    for (int ch = 0; ch < 2; ++ch) {
        double sum = 0, squares = 0;
        for (size_t i = 1; i < 10240; ++i) {
            const double d = a.code(ch, i) - 128;
            sum += d;
            squares += d * d;
        }
        const double mean = sum / 10239, rms = std::sqrt(squares / 10239 - mean * mean);
        EXPECT_NEAR(mean, 0, 1.5);
        EXPECT_NEAR(rms, ch == 0 ? 32 : 16, ch == 0 ? 1.5 : 0.8);
    }
}

// Without a triggered capture a read delivers the input as it is now; in
// instant mode each such read is one roll step (a fiftieth of a division) later.
TEST_F(Capture, LiveReadsStepThroughTheSignal) {
    Settings s;
    s.timeBase = 19; // 10 ms per division: a roll step is 0.2 ms
    setSignals(signal(SIM_WAVE_SAWTOOTH, 100, 2), signal(SIM_WAVE_DC, 0, 0, -1));
    send(s);
    std::vector<int> newest;
    for (int i = 0; i < 6; ++i)
        newest.push_back(read(s).code(0, 10239));
    // The sawtooth rises 2 V per 10 ms: 0.04 V, 1.28 codes, per step.
    for (size_t i = 1; i < newest.size(); ++i)
        EXPECT_NEAR(newest[i] - newest[i - 1], 1.28, 1.0) << i;
    EXPECT_EQ(read(s).code(1, 5000), 96);
}

} // namespace
