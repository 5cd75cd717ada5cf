// The C++ road and the C road of the same frame, mode by mode, on the
// simulated instrument in instant mode: the same records, display codes, XY
// points, pictures and measures. The C road is written against the C
// interface alone, step by step as the demo takes it.
#include "SDKVESKDLL.hpp"
#include "c_road.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace sdkveskdll;

constexpr uint32_t kDevice = 0;
constexpr int kWidth = 320, kHeight = 260;
constexpr PanelRect kPanel = {kWidth, kHeight, 10, 10, 10, 10};
constexpr TraceColor kColors[2] = {{255, 220, 0}, {0, 200, 255}};

// A mode in the C interface's codes.
struct Mode {
    const char *name;
    const char *signals;
    uint16_t timeBase, recordLength, source, sweep, slope, position;
    uint16_t voltage[2], offset[2];
    double level;
    uint16_t interpolation;
    bool alternate, softTrigger, xy, autoset;
    int rollSteps;
};

// What a road ends with.
struct Screen {
    std::vector<uint16_t> raw[2];   // the records shown, as read
    std::vector<uint16_t> shown[2]; // what the screen shows of each
    std::vector<uint16_t> display[2], xy[2];
    std::vector<uint32_t> pixels;
    SduMeasures measures[2]{};
    SduWaveformMeasures waveform[2]{};
    uint16_t timeBase = 0;
};

Simulator simulator() {
    std::optional<Simulator> s = Simulator::find();
    if (!s) throw std::runtime_error("the driver is not the simulated instrument");
    return *s;
}

std::vector<uint32_t> pixelsOf(const Surface &surface) {
    std::vector<uint32_t> p(size_t(surface.width()) * surface.height());
    surface.readPixels(p);
    return p;
}

// The poll cycle's alternate phase is the library's own, kept across roads:
// a read outside alternate mode returns it, and one in alternate mode
// toggles it. Both roads start from phase 0, on a fresh simulator.
void startAfresh(const Mode &m) {
    SCOPED_TRACE("the phase put back");
    const Simulator sim = simulator();
    sim.reset();
    sim.configure("instant");
    Instrument scope(kDevice);
    Settings s;
    RawRecords raw;
    for (int read = 0; read < 2; ++read) {
        scope.apply(s);
        const Capture c = scope.capture(raw, std::chrono::seconds(2));
        ASSERT_TRUE(c);
        if (c.result == 0) break;
        s.alternate = true;
    }
    sim.reset();
    sim.configure(std::string("instant seed=7 ") + m.signals);
}

// ------------------------------------------------------------------ C road

struct CSetting {
    AcquisitionSettings acq;
    TriggerSettings trigger;
    OffsetSettings offsets;
    uint16_t voltage[2];
};

CSetting cSetting(const Mode &m) {
    CSetting s{{m.source, 2, m.timeBase, m.position, m.recordLength,
                m.alternate ? uint16_t(1) : uint16_t(0)},
               {0, 0, 0, m.sweep, m.slope},
               {m.offset[0], m.offset[1], 0, 0, 128},
               {m.voltage[0], m.voltage[1]}};
    if (m.autoset) {
        AutosetSettings a{0, 0, 0, 0, 0, 0, 0, 1, 1};
        sdAutoset(kDevice, &s.acq, &a, &s.trigger, &s.offsets, 0);
        s.voltage[0] = a.Ch1Voltage;
        s.voltage[1] = a.Ch2Voltage;
        s.acq = {m.source, 2, sduAutosetTimeBase(&a, m.source), m.position, m.recordLength, 0};
        s.offsets.ExtTriggerLevel = 128;
    }
    s.offsets.Ch1TriggerLevel = sduTriggerLevel(m.level, s.voltage[0], s.offsets.Ch1Position);
    s.offsets.Ch2TriggerLevel = sduTriggerLevel(m.level, s.voltage[1], s.offsets.Ch2Position);
    return s;
}

int cPoll(CSetting &s, std::vector<uint16_t> (&raw)[2]) {
    for (int polls = 0; polls < 1000; ++polls) {
        raw[0][0] = 0xFFFF;
        const uint16_t r = sdGetData(kDevice, s.voltage[0], s.voltage[1], raw[0].data(),
                                     raw[1].data(), &s.acq, &s.trigger, &s.offsets, 0, 0);
        if (raw[0][0] != 0xFFFF) return r;
    }
    return -1;
}

Screen cRoad(const Mode &m) {
    Screen screen;
    EXPECT_EQ(sdSearchDevice(kDevice), 1);
    sdInitLevelRange(kDevice);
    CSetting s = cSetting(m);
    croad::apply(kDevice, s.acq, s.trigger, s.offsets, s.voltage,
                 {SDU_COUPLING_DC, SDU_COUPLING_DC});
    screen.timeBase = s.acq.TimeBase;
    Surface surface(kWidth, kHeight);
    PanelRect panel = kPanel;
    std::vector<uint16_t> raw[2] = {std::vector<uint16_t>(SDK_RECORD_32K),
                                    std::vector<uint16_t>(SDK_RECORD_32K)};

    if (m.rollSteps) {
        uint16_t roll[2][SDK_ROLL_LENGTH] = {};
        RollTiming timing{0, sduSecondsPerDivision(s.acq.TimeBase), 0, 0};
        const double pace = timing.DivisionTime * 0.02;
        for (int steps = 0; steps < m.rollSteps;) {
            const bool running = timing.Started == 1.0;
            const double before = timing.LastStepTime;
            timing.CurrentTime += pace * 1.001;
            sdGetScrollData(kDevice, &s.acq, &s.offsets, &timing, 0, 0, raw[0].data(),
                            raw[1].data(), roll[0], roll[1], 0, 0, 0);
            if (running && timing.LastStepTime != before) ++steps;
        }
        sdMainPanelDrawGrid(surface.context(), &panel);
        for (int c = 0; c < 2; ++c) {
            TraceColor color = kColors[c];
            sdDisplayData(surface.context(), &panel, 1, roll[c] + 1, &color);
            screen.shown[c].assign(roll[c], roll[c] + SDK_ROLL_LENGTH);
            screen.display[c].assign(roll[c] + 1, roll[c] + SDK_ROLL_LENGTH);
            const uint16_t position = c == 0 ? s.offsets.Ch1Position : s.offsets.Ch2Position;
            sduMeasure(roll[c], SDK_ROLL_LENGTH, pace, s.voltage[c], position, &screen.measures[c]);
            screen.waveform[c].Size = sizeof screen.waveform[c];
            sduMeasureWaveform(roll[c], SDK_ROLL_LENGTH, pace, s.voltage[c], position,
                               &screen.waveform[c]);
        }
        screen.pixels = pixelsOf(surface);
        return screen;
    }

    const uint32_t n = sduRecordEntries(&s.acq, SDU_RAW_RECORD);
    if (m.alternate) {
        // Each channel from a record triggered on itself; the first record
        // was started before any switch.
        bool have[2] = {false, false};
        cPoll(s, raw);
        for (int read = 0; read < 4 && !(have[0] && have[1]); ++read) {
            const int r = cPoll(s, raw);
            if (r < 0 || r > 1) continue;
            screen.raw[r].assign(raw[r].begin(), raw[r].begin() + n);
            have[r] = true;
        }
        for (int c = 0; c < 2; ++c)
            std::copy(screen.raw[c].begin(), screen.raw[c].end(), raw[c].begin());
    } else {
        EXPECT_GE(cPoll(s, raw), 0);
        for (int c = 0; c < 2; ++c)
            screen.raw[c].assign(raw[c].begin(), raw[c].begin() + n);
    }

    std::vector<uint16_t> expanded[2] = {std::vector<uint16_t>(SDK_RECORD_32K),
                                         std::vector<uint16_t>(SDK_RECORD_32K)};
    for (int c = 0; c < 2; ++c)
        sdChannelDataBuffer(&s.acq, m.interpolation, expanded[c].data(), raw[c].data());
    AcquisitionSettings shown = s.acq;
    if (m.softTrigger) {
        const int k = s.acq.TriggerSource == 1 ? 1 : 0;
        const uint16_t level = k == 0 ? s.offsets.Ch1TriggerLevel : s.offsets.Ch2TriggerLevel;
        const uint16_t index = sdSoftFindTriggerPoint(
            s.acq.TriggerPosition, 0, level, s.acq.TriggerSource == 2 ? 0 : s.trigger.TriggerSlope,
            expanded[k].data());
        sdSoftFindTriggerPointCopy(s.acq.TriggerPosition, index, expanded[1 - k].data());
        shown.RecordLength = 10;
    }
    uint32_t first = 0, count = 0;
    sduScreenWindow(&shown, &first, &count);
    const double interval = sduSampleInterval(&s.acq, SDU_EXPANDED_RECORD);
    uint16_t display[2][SDK_DISPLAY_LENGTH], xy[2][SDK_ROLL_LENGTH];
    for (int c = 0; c < 2; ++c) {
        sdGetDisplayData(&shown, display[c], expanded[c].data());
        for (int i = 0; i < SDK_ROLL_LENGTH; ++i)
            xy[c][i] = expanded[c][first + i * (count - 1) / (SDK_ROLL_LENGTH - 1)];
        screen.shown[c].assign(expanded[c].begin() + first, expanded[c].begin() + first + count);
        screen.display[c].assign(display[c], display[c] + SDK_DISPLAY_LENGTH);
        screen.xy[c].assign(xy[c], xy[c] + SDK_ROLL_LENGTH);
        const uint16_t position = c == 0 ? s.offsets.Ch1Position : s.offsets.Ch2Position;
        sduMeasure(expanded[c].data() + first, count, interval, s.voltage[c], position,
                   &screen.measures[c]);
        screen.waveform[c].Size = sizeof screen.waveform[c];
        sduMeasureWaveform(expanded[c].data() + first, count, interval, s.voltage[c], position,
                           &screen.waveform[c]);
    }
    sdMainPanelDrawGrid(surface.context(), &panel);
    if (m.xy) {
        sdDisplayDataXYMode(surface.context(), &panel, 1, xy[0], xy[1]);
    } else {
        for (int c = 0; c < 2; ++c) {
            TraceColor color = kColors[c];
            sdDisplayData(surface.context(), &panel, 1, display[c], &color);
        }
    }
    screen.pixels = pixelsOf(surface);
    return screen;
}

// ---------------------------------------------------------------- C++ road

Settings settingsOf(const Mode &m) {
    Settings s;
    s.timeBase = TimeBase::fromIndex(m.timeBase);
    s.recordLength = static_cast<RecordLength>(m.recordLength);
    s.trigger.source = static_cast<TriggerSource>(m.source);
    s.trigger.sweep = static_cast<Sweep>(m.sweep);
    s.trigger.slope = static_cast<Slope>(m.slope);
    s.trigger.position = m.position;
    s.trigger.level = m.level;
    s.alternate = m.alternate;
    s.interpolation = static_cast<Interpolation>(m.interpolation);
    for (int c = 0; c < 2; ++c) {
        s.channels[c].range = VoltsPerDivision::fromCode(m.voltage[c]);
        s.channels[c].position = Position::fromCode(m.offset[c]);
    }
    return s;
}

// Both measures of a view, as the C road keeps them.
void keepMeasures(const RecordView &view, SduMeasures &out, SduWaveformMeasures &waveform) {
    const Measures m = view.measure();
    out = {m.frequency,
           m.period,
           m.peakToPeak,
           m.mean,
           m.rms,
           m.minimum,
           m.maximum,
           uint16_t(m.clippedLow),
           uint16_t(m.clippedHigh)};
    const WaveformMeasures w = view.measureWaveform();
    waveform = {sizeof waveform, w.flags,         w.frequency, w.period,   w.peakToPeak,
                w.amplitude,     w.top,           w.base,      w.maximum,  w.minimum,
                w.mean,          w.cycleMean,     w.rms,       w.cycleRms, w.dutyCycle,
                w.positiveWidth, w.negativeWidth, w.riseTime,  w.fallTime, w.overshoot,
                w.undershoot,    w.periods,       w.edges};
}

Screen cppRoad(const Mode &m) {
    Screen screen;
    Instrument scope(kDevice);
    Settings s = settingsOf(m);
    if (m.autoset)
        scope.autosetAndApply(s);
    else
        scope.apply(s);
    screen.timeBase = scope.settings().timeBase.index();
    Surface surface(kWidth, kHeight);
    DrawOptions options;
    options.xy = m.xy;
    options.colors = {kColors[0], kColors[1]};

    if (m.rollSteps) {
        Roll roll(scope);
        for (int steps = 0; steps < m.rollSteps;)
            if (roll.step(roll.timing().CurrentTime + roll.pace() * 1.001)) ++steps;
        roll.draw(surface.context(), kPanel, options);
        for (int c = 0; c < 2; ++c) {
            screen.shown[c].assign(roll.record(c).begin(), roll.record(c).end());
            screen.display[c].assign(roll.display(c).begin(), roll.display(c).end());
            keepMeasures(roll.view(c), screen.measures[c], screen.waveform[c]);
        }
        screen.pixels = pixelsOf(surface);
        return screen;
    }

    RawRecords raw;
    const size_t n = sduRecordEntries(&scope.records().acquisition, SDU_RAW_RECORD);
    if (m.alternate) {
        RawRecords kept;
        bool have[2] = {false, false};
        scope.capture(raw);
        for (int read = 0; read < 4 && !(have[0] && have[1]); ++read) {
            const Capture c = scope.capture(raw);
            if (!c || c.result > 1) continue;
            std::copy(raw[c.result].begin(), raw[c.result].begin() + n, kept[c.result].begin());
            have[c.result] = true;
        }
        raw = kept;
    } else {
        EXPECT_TRUE(scope.capture(raw).delivered());
    }
    for (int c = 0; c < 2; ++c)
        screen.raw[c].assign(raw[c].begin(), raw[c].begin() + n);

    Frame frame;
    frame.process(scope.records(), s.interpolation, m.softTrigger, raw);
    frame.draw(surface.context(), kPanel, options);
    for (int c = 0; c < 2; ++c) {
        const RecordView shown = frame.screen(c);
        screen.shown[c].assign(shown.codes().begin(), shown.codes().end());
        screen.display[c].assign(frame.display(c).begin(), frame.display(c).end());
        screen.xy[c].assign(frame.xy(c).begin(), frame.xy(c).end());
        keepMeasures(shown, screen.measures[c], screen.waveform[c]);
    }
    screen.pixels = pixelsOf(surface);
    return screen;
}

bool sameMeasures(const SduMeasures &a, const SduMeasures &b) {
    return std::memcmp(&a, &b, offsetof(SduMeasures, ClippedLow)) == 0 &&
           a.ClippedLow == b.ClippedLow && a.ClippedHigh == b.ClippedHigh;
}

class CppRoad : public testing::TestWithParam<Mode> {};

TEST_P(CppRoad, GivesWhatTheCRoadGives) {
    const Mode &m = GetParam();
    startAfresh(m);
    const Screen c = cRoad(m);
    startAfresh(m);
    const Screen cpp = cppRoad(m);
    EXPECT_EQ(cpp.timeBase, c.timeBase);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch + 1);
        EXPECT_EQ(cpp.raw[ch], c.raw[ch]);
        EXPECT_EQ(cpp.shown[ch], c.shown[ch]);
        EXPECT_EQ(cpp.display[ch], c.display[ch]);
        EXPECT_EQ(cpp.xy[ch], c.xy[ch]);
        EXPECT_TRUE(sameMeasures(cpp.measures[ch], c.measures[ch]))
            << cpp.measures[ch].Frequency << " Hz against " << c.measures[ch].Frequency;
        EXPECT_EQ(std::memcmp(&cpp.waveform[ch], &c.waveform[ch], sizeof c.waveform[ch]), 0)
            << cpp.waveform[ch].Frequency << " Hz against " << c.waveform[ch].Frequency;
    }
    EXPECT_TRUE(cpp.pixels == c.pixels);
    // The road measured the signal, not an empty screen.
    EXPECT_GT(c.measures[0].PeakToPeak, 0.5);
}

constexpr const char *kSignals = "ch1=sine,1k,3Vpp ch2=square,2.5k,2Vpp noise=0.02";

// name, signals, time base, record length, source, sweep, slope, position,
// voltage codes, positions, level, interpolation, alternate, soft trigger,
// XY, autoset, roll steps
// clang-format off
const Mode kModes[] = {
    {"single", kSignals, 16, 10, 0, 2, 0, 50, {6, 6}, {128, 128}, 0, 1, false, false, false, false, 0},
    {"normal", kSignals, 16, 10, 1, 1, 1, 30, {6, 5}, {128, 160}, 0.2, 1, false, false, false, false, 0},
    {"auto", kSignals, 15, 32, 0, 0, 0, 50, {6, 6}, {96, 160}, 0, 1, false, false, false, false, 0},
    {"alternate", kSignals, 16, 10, 0, 0, 0, 50, {6, 6}, {128, 128}, 0, 1, true, false, false, false, 0},
    {"alternate_fast", "ch1=sine,200k,3Vpp ch2=square,500k,2Vpp",
     8, 10, 0, 0, 0, 50, {6, 6}, {128, 128}, 0, 2, true, false, false, false, 0},
    {"roll", "ch1=sine,50,3Vpp ch2=square,30,2Vpp",
     19, 10, 0, 0, 0, 50, {6, 6}, {128, 128}, 0, 1, false, false, false, false, 520},
    {"xy", "ch1=sine,1k,3Vpp ch2=sine,1k,2Vpp,phase=90",
     16, 10, 0, 0, 0, 50, {6, 6}, {128, 128}, 0, 1, false, false, true, false, 0},
    {"soft_trigger_32k", "ch1=sine,5k,3Vpp ch2=square,10k,2Vpp",
     14, 32, 0, 0, 0, 40, {6, 6}, {128, 128}, 0.3, 1, false, true, false, false, 0},
    {"soft_trigger_fast", "ch1=sine,50M,3Vpp ch2=sine,20M,2Vpp",
     2, 10, 1, 0, 1, 50, {6, 6}, {128, 128}, 0, 1, false, true, false, false, 0},
    {"autoset", "ch1=sine,20k,1Vpp ch2=triangle,3k,3.5Vpp",
     13, 10, 1, 0, 0, 50, {6, 6}, {128, 128}, 0, 1, false, false, false, true, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EveryMode, CppRoad, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<Mode> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
