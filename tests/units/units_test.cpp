// The application kit: conversions, record geometry, the autoset rule and
// the measures, against values worked out by hand from the instrument's rules.
#include "SDKVESKDLL_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

AcquisitionSettings settings(uint16_t timeBase, uint16_t recordLength, uint16_t position = 50,
                             uint16_t source = 0, uint16_t mode = 2) {
    return AcquisitionSettings{source, mode, timeBase, position, recordLength, 0};
}

TEST(UnitsVolts, CodesAndLevels) {
    EXPECT_DOUBLE_EQ(sduVoltsPerDivision(0), 0.01);
    EXPECT_DOUBLE_EQ(sduVoltsPerDivision(5), 0.5);
    EXPECT_DOUBLE_EQ(sduVoltsPerDivision(8), 5);
    EXPECT_TRUE(std::isnan(sduVoltsPerDivision(9)));

    struct Case {
        uint16_t code, voltage, position;
        double volts;
    };
    for (const Case &c : {Case{128, 6, 128, 0}, Case{160, 6, 128, 1}, Case{192, 6, 64, 0},
                          Case{0, 6, 64, -6}, Case{255, 3, 128, 127 * 0.1 / 32}}) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(sduCodeToVolts(c.code, c.voltage, c.position), c.volts);
        EXPECT_EQ(sduVoltsToCode(c.volts, c.voltage, c.position), c.code);
    }
    EXPECT_TRUE(std::isnan(sduCodeToVolts(128, 9, 128)));
    // Off the screen, not a number, no range: held to the screen.
    EXPECT_EQ(sduVoltsToCode(100, 6, 128), 255);
    EXPECT_EQ(sduVoltsToCode(-100, 6, 128), 0);
    EXPECT_EQ(sduVoltsToCode(NAN, 6, 128), 0);
    EXPECT_EQ(sduVoltsToCode(0, 9, 128), 0);
    // Half a code rounds away from 0 V's side.
    EXPECT_EQ(sduVoltsToCode(0.5 / 32, 6, 128), 129);
    // A level word L stands for code 255 - L.
    EXPECT_EQ(sduTriggerLevel(0, 6, 128), 127);
    EXPECT_EQ(sduTriggerLevel(0.5, 5, 192), 255 - 96);
    EXPECT_EQ(sduTriggerLevel(100, 6, 128), 0);
}

TEST(UnitsTime, SecondsPerDivision) {
    double stored = 0;
    for (uint16_t tb = 0; tb <= 30; ++tb) {
        sdDisplaySampling(1, 1, 0, tb, 0, &stored);
        EXPECT_EQ(sduSecondsPerDivision(tb), stored) << "time base " << tb;
    }
}

TEST(UnitsTime, SampleIntervals) {
    struct Case {
        AcquisitionSettings acq;
        uint16_t kind;
        double interval;
    };
    const Case cases[] = {
        {settings(13, 10), SDU_RAW_RECORD, 1e-7},      // 1000 a division
        {settings(13, 32), SDU_RAW_RECORD, 4e-8},      // 2500 a division
        {settings(14, 32), SDU_RAW_RECORD, 1e-7},      // 2000 a division
        {settings(14, 32), SDU_EXPANDED_RECORD, 1e-7}, // a copy
        {settings(10, 10), SDU_EXPANDED_RECORD, 1e-8}, // interpolated: 1000 a division
        {settings(2, 32), SDU_EXPANDED_RECORD, 2e-11},
        {settings(10, 10), SDU_RAW_RECORD, 1.33e-8},            // one raw sample per ratio
        {settings(0, 10, 50, 2), SDU_RAW_RECORD, 4e-12 * 1650}, // no dual rate with source 2
        {settings(0, 10, 50, 0, 0), SDU_RAW_RECORD, 4e-12 * 1650},
        {settings(0, 10), SDU_RAW_RECORD, 4e-12 * 3320},
        {settings(13, 32), SDU_DISPLAY_RECORD, 2e-6}, // 500 entries, ten divisions
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time base " << c.acq.TimeBase << " kind " << c.kind);
        EXPECT_NEAR(sduSampleInterval(&c.acq, c.kind), c.interval, c.interval * 1e-12);
    }
    const AcquisitionSettings beyond = settings(25, 10);
    EXPECT_TRUE(std::isnan(sduSampleInterval(&beyond, SDU_RAW_RECORD)));
    EXPECT_TRUE(std::isnan(sduEntryTime(&beyond, SDU_RAW_RECORD, 0)));
    EXPECT_TRUE(std::isnan(sduSampleInterval(nullptr, SDU_RAW_RECORD)));
    EXPECT_TRUE(std::isnan(sduSampleInterval(&cases[0].acq, 3)));
}

TEST(UnitsTime, LengthsTriggerIndicesAndScreen) {
    struct Case {
        AcquisitionSettings acq;
        uint16_t kind;
        uint32_t entries, trigger;
    };
    const Case cases[] = {
        {settings(13, 10, 50), SDU_RAW_RECORD, 10240, 5120},
        {settings(13, 32, 50), SDU_RAW_RECORD, 32768, 16384},
        {settings(13, 32, 100), SDU_RAW_RECORD, 32768, 32767},
        {settings(13, 10, 100), SDU_RAW_RECORD, 10240, 10239},
        {settings(13, 10, 250), SDU_RAW_RECORD, 10240, 10239}, // above 100 counts as 100
        {settings(7, 32, 0), SDU_RAW_RECORD, 32768, 40},       // the expansion's alignment
        {settings(7, 32, 0), SDU_EXPANDED_RECORD, 10240, 40},
        {settings(3, 10, 50), SDU_EXPANDED_RECORD, 32768, 16384},
        {settings(3, 10, 100), SDU_EXPANDED_RECORD, 32768, 32767},
        {settings(13, 32, 30), SDU_DISPLAY_RECORD, 500, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time base " << c.acq.TimeBase << " kind " << c.kind
                                        << " position " << c.acq.TriggerPosition);
        EXPECT_EQ(sduRecordEntries(&c.acq, c.kind), c.entries);
        EXPECT_EQ(sduTriggerIndex(&c.acq, c.kind), c.trigger);
        EXPECT_DOUBLE_EQ(sduEntryTime(&c.acq, c.kind, c.trigger), 0);
    }
    const AcquisitionSettings a = settings(13, 10, 50);
    EXPECT_NEAR(sduEntryTime(&a, SDU_RAW_RECORD, 5120 + 1000), 1e-4, 1e-16); // one division
    EXPECT_NEAR(sduEntryTime(&a, SDU_DISPLAY_RECORD, 250), 0, 1e-16);
    EXPECT_NEAR(sduEntryTime(&a, SDU_DISPLAY_RECORD, 301), 50 * 2e-6, 1e-16); // column start
    EXPECT_EQ(sduRecordEntries(nullptr, SDU_RAW_RECORD), 0u);

    struct Window {
        AcquisitionSettings acq;
        uint32_t first, count;
    };
    for (const Window &w :
         {Window{settings(13, 10, 50), 120, 10000}, Window{settings(5, 32, 50), 120, 10000},
          Window{settings(13, 32, 50), 16384 - 12500, 25000},
          Window{settings(14, 32, 100), 32768 - 20000, 20000},
          Window{settings(14, 32, 0), 0, 20000}}) {
        uint32_t first = 1, count = 1;
        ASSERT_EQ(sduScreenWindow(&w.acq, &first, &count), 1);
        EXPECT_EQ(first, w.first);
        EXPECT_EQ(count, w.count);
        // Ten divisions, whatever the record.
        EXPECT_NEAR(count * sduSampleInterval(&w.acq, SDU_EXPANDED_RECORD),
                    10 * sduSecondsPerDivision(w.acq.TimeBase), 1e-15);
    }
    uint32_t first = 0;
    EXPECT_EQ(sduScreenWindow(&a, &first, nullptr), 0);
}

TEST(UnitsAutoset, TimeBaseToApply) {
    struct Case {
        uint16_t ch1Setting, ch2Setting, ch1Signal, ch2Signal, source, applied;
    };
    const Case cases[] = {
        {12, 12, 1, 1, 1, 13},                        // the trials of setting 12 ran at 13
        {9, 12, 1, 1, 0, 10},                         // the trigger channel's setting
        {18, 12, 1, 1, 0, 19}, {19, 12, 1, 1, 0, 19}, // at most 19
        {23, 12, 1, 1, 0, 19}, {0, 12, 1, 1, 2, 1},   // an external trigger takes channel 1's
        {12, 5, 0, 1, 0, 6}, // trigger channel without a signal: the other's
        {7, 5, 1, 0, 1, 8},    {12, 12, 0, 0, 0, 13}, // no signal anywhere
    };
    for (const Case &c : cases) {
        const AutosetSettings a{0, 6, 6,           c.ch1Setting, c.ch2Setting,
                                0, 0, c.ch1Signal, c.ch2Signal};
        EXPECT_EQ(sduAutosetTimeBase(&a, c.source), c.applied)
            << c.ch1Setting << "/" << c.ch2Setting << " source " << c.source;
    }
    EXPECT_EQ(sduAutosetTimeBase(nullptr, 0), 13);
}

TEST(UnitsAutoSweep, PollsBeforeAForcedTrigger) {
    struct Case {
        uint16_t timeBase, recordLength, limit;
    };
    for (const Case &c :
         {Case{5, 10, 5}, Case{5, 32, 10}, Case{18, 0, 10}, Case{19, 10, 10}, Case{22, 32, 80},
          Case{24, 10, 150}, Case{24, 32, 250}, Case{25, 10, 5}}) {
        const AcquisitionSettings acq = settings(c.timeBase, c.recordLength);
        EXPECT_EQ(sduAutoSweepLimit(&acq), c.limit) << c.timeBase << "/" << c.recordLength;
    }
    EXPECT_EQ(sduAutoSweepLimit(nullptr), 0);
}

// The software trigger searches and cuts 32768 entries: it is available
// exactly where sdChannelDataBuffer writes a whole 32K record.
TEST(UnitsSoftTrigger, AvailableWhereTheExpandedRecordHas32768Entries) {
    constexpr uint16_t kMarker = 0xBEEF;
    std::vector<uint16_t> raw(SDK_RECORD_32K, 100), expanded(SDK_RECORD_32K);
    for (uint16_t tb = 0; tb <= 26; ++tb) {
        for (const uint16_t recordLength : {10, 32, 0}) {
            AcquisitionSettings acq = settings(tb, recordLength);
            expanded.assign(SDK_RECORD_32K, kMarker);
            sdChannelDataBuffer(&acq, 1, expanded.data(), raw.data());
            const bool whole = expanded.back() != kMarker;
            EXPECT_EQ(sduSoftTriggerAvailable(&acq), whole ? 1 : 0)
                << "time base " << tb << ", RecordLength " << recordLength;
        }
    }
    EXPECT_EQ(sduSoftTriggerAvailable(nullptr), 0);
}

// `periods` periods of a sine of `amplitude` codes about code 128, 100 entries a period.
std::vector<uint16_t> sine(double periods, double amplitude) {
    std::vector<uint16_t> codes(static_cast<size_t>(periods * 100));
    for (size_t i = 0; i < codes.size(); ++i) {
        const double code =
            128 + amplitude * std::sin(2 * 3.14159265358979323846 * double(i) / 100);
        codes[i] = static_cast<uint16_t>(std::lround(std::fmin(std::fmax(code, 0), 255)));
    }
    return codes;
}

TEST(UnitsMeasure, Records) {
    struct Case {
        const char *name;
        std::vector<uint16_t> record;
        double frequency, peakToPeak, mean;
        uint16_t clippedLow, clippedHigh;
    };
    const double volt = 1.0 / 32; // range code 6, 1 V per division
    const Case cases[] = {
        {"sine", sine(10, 64), 10e3, 128 * volt, 0, 0, 0},
        {"clipping sine", sine(10, 200), 10e3, 255 * volt, 0, 1, 1},
        {"flat", std::vector<uint16_t>(1000, 150), 0, 0, 22 * volt, 0, 0},
        {"noise below 8 codes", sine(10, 3), 0, 6 * volt, 0, 0, 0},
        {"one period and a half", sine(1.5, 64), 0, 128 * volt, 4 / (3 * 3.14159265358979), 0, 0},
        {"overshoot and wrap", {300, 65535, 128}, 0, 255 * volt, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SduMeasures m{};
        ASSERT_EQ(sduMeasure(c.record.data(), uint32_t(c.record.size()), 1e-6, 6, 128, &m), 1);
        EXPECT_NEAR(m.Frequency, c.frequency, c.frequency * 1e-3);
        EXPECT_NEAR(m.Period, c.frequency > 0 ? 1 / c.frequency : 0, 1e-9);
        EXPECT_NEAR(m.PeakToPeak, c.peakToPeak, 1e-12);
        EXPECT_NEAR(m.Maximum - m.Minimum, c.peakToPeak, 1e-12);
        if (c.record.size() > 100) {
            EXPECT_NEAR(m.Mean, c.mean, 0.02);
        }
        EXPECT_EQ(m.ClippedLow, c.clippedLow);
        EXPECT_EQ(m.ClippedHigh, c.clippedHigh);
    }
    // RMS of the signal itself: a sine of 2 V amplitude about 0 V.
    SduMeasures m{};
    const std::vector<uint16_t> s = sine(10, 64);
    ASSERT_EQ(sduMeasure(s.data(), uint32_t(s.size()), 1e-6, 6, 128, &m), 1);
    EXPECT_NEAR(m.Rms, 2 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(m.Minimum, -2, 1e-12);
    // No interval, no period; levels still measured.
    ASSERT_EQ(sduMeasure(s.data(), uint32_t(s.size()), 0, 6, 128, &m), 1);
    EXPECT_EQ(m.Frequency, 0);
    EXPECT_NEAR(m.PeakToPeak, 4, 1e-12);
}

TEST(UnitsMeasure, NothingToMeasure) {
    SduMeasures m{};
    m.Frequency = 42;
    const uint16_t code = 128;
    EXPECT_EQ(sduMeasure(&code, 0, 1e-6, 6, 128, &m), 0);
    EXPECT_EQ(sduMeasure(nullptr, 10, 1e-6, 6, 128, &m), 0);
    EXPECT_EQ(sduMeasure(&code, 1, 1e-6, 6, 128, nullptr), 0);
    EXPECT_EQ(m.Frequency, 42); // untouched
}

} // namespace
