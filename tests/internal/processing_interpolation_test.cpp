// InterpolateRecord: trigger geometry, the three kernels' placement and fill,
// the coefficient table's lifetime, in-place calls and out-of-range settings.
#include "processing_records.hpp"

#include "fake.hpp"
#include "processing/expansion_layout.h"
#include "processing/processing.h"

#include <cmath>
#include <cstdlib>

namespace {

using processing_test::randomTrace;
using processing_test::Record;
using processing_test::sameRecord;
using sdk::processing::InterpolateRecord;

constexpr uint16_t kStep = 0, kSinc = 1, kLinear = 2;

AcquisitionSettings settings(uint16_t timeBase, uint16_t position) {
    return AcquisitionSettings{0, 0, timeBase, position, 10, 0};
}

size_t expandedLength(uint16_t timeBase) { return timeBase <= 4 ? 32768 : 10240; }

// Expands raw into a buffer of exactly the expanded length.
Record expand(uint16_t mode, double ratio, const Record &raw, uint16_t timeBase,
              uint16_t position) {
    Record out(expandedLength(timeBase), 0xAAAA);
    const AcquisitionSettings acq = settings(timeBase, position);
    EXPECT_EQ(InterpolateRecord(mode, ratio, out.data(), raw.data(), &acq), 1);
    return out;
}

class Interpolation : public fake::DriverTest {};

TEST_F(Interpolation, TriggerIndicesFollowThePositionTable) {
    struct Case {
        uint16_t position;
        int p, qLong, qShort;
    } cases[] = {{0, 40, 0, 40},
                 {1, 102, 327, 102},
                 {5, 512, 1638, 512},
                 {50, 5120, 16384, 5120},
                 {76, 7782, 24903, 7782},
                 {77, 7884, 25231, 7884},
                 {100, 10239, 32767, 10239}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const auto longRecord = sdk::processing::expansionGeometry(settings(4, c.position));
        const auto shortRecord = sdk::processing::expansionGeometry(settings(5, c.position));
        EXPECT_EQ(longRecord.p, c.p);
        EXPECT_EQ(longRecord.n, 32768);
        EXPECT_EQ(longRecord.q, c.qLong);
        EXPECT_EQ(shortRecord.p, c.p);
        EXPECT_EQ(shortRecord.n, 10240);
        EXPECT_EQ(shortRecord.q, c.qShort);
    }
    // The double products truncate to the exact integer quotients.
    for (int position = 0; position < 100; ++position) {
        SCOPED_TRACE(position);
        const auto g = sdk::processing::expansionGeometry(settings(0, position));
        EXPECT_EQ(g.p, std::max(40, 1024 * position / 10));
        EXPECT_EQ(g.q, 32768 * position / 100);
    }
    // Above 100 the position counts as 100.
    for (uint16_t position : {101, 1000, 65535}) {
        const auto g = sdk::processing::expansionGeometry(settings(0, position));
        EXPECT_EQ(g.p, 10239);
        EXPECT_EQ(g.q, 32767);
    }
}

TEST_F(Interpolation, StepHoldsEachRawSampleForRatioEntries) {
    const Record raw = randomTrace(7, 10240);
    const Record out = expand(kStep, 166, raw, 3, 50);
    for (int m = 0; m <= 16383; ++m)
        ASSERT_EQ(out[5120 + m], raw[5120 + m / 166]) << m;
    for (int i = 1; i <= 5119; ++i)
        ASSERT_EQ(out[5120 - i], raw[5120 - i / 166]) << i;
    EXPECT_EQ(out[0], raw[5090]);
    EXPECT_EQ(out[1], raw[5090]);
    for (int k = 21504; k < 32768; ++k)
        ASSERT_EQ(out[k], 0) << k;
}

// Work entries outside the work area, and those no kernel writes, give 0.
TEST_F(Interpolation, EntriesWithoutAWorkSampleAreZero) {
    const Record raw(10240, 77);
    for (uint16_t mode : {kStep, kSinc, kLinear}) {
        SCOPED_TRACE(mode);
        const Record start = expand(mode, 166, raw, 3, 0);
        for (int k = 0; k < 40; ++k)
            ASSERT_EQ(start[k], 0) << k;
        EXPECT_EQ(start[40], 77);
        // The sin(x)/x fill after the last raw sample reaches 100 entries
        // further; its sums of a flat 77 truncate to 76.
        const Record end = expand(mode, 166, raw, 3, 100);
        const int firstZero = mode == kSinc ? 10340 : 10240;
        EXPECT_EQ(end[10239], mode == kSinc ? 76 : 77);
        EXPECT_EQ(end[firstZero - 1], mode == kSinc ? 76 : 77);
        for (int k = firstZero; k < 32768; ++k)
            ASSERT_EQ(end[k], 0) << k;
    }
}

TEST_F(Interpolation, LinearSegmentsRiseFromEachRawSample) {
    struct Case {
        double ratio;
        std::vector<uint16_t> expected; // expanded entries P .. P + 4
    } cases[] = {
        {4, {100, 125, 150, 175, 200}},
        // The second segment starts at P + 3 and overwrites the first one's 189.
        {3.34, {100, 129, 159, 200, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio);
        Record raw(10240, 200);
        raw[5120] = 100;
        const Record out = expand(kLinear, c.ratio, raw, 5, 50);
        EXPECT_EQ(Record(out.begin() + 5120, out.begin() + 5125), c.expected);
    }
}

TEST_F(Interpolation, LinearAtShortRecordsWritesEveryEntryFromOne) {
    Record raw = randomTrace(11, 10240);
    for (auto &v : raw)
        v = static_cast<uint16_t>(v / 2 + 1); // never 0
    for (uint16_t timeBase = 5; timeBase <= 10; ++timeBase) {
        for (uint16_t position : {0, 50, 100}) {
            SCOPED_TRACE(testing::Message() << timeBase << " " << position);
            const Record out = expand(kLinear, 1.33, raw, timeBase, position);
            for (int k = 1; k < 10240; ++k)
                ASSERT_NE(out[k], 0) << k;
            EXPECT_EQ(out[0], out[1]);
        }
    }
}

// At R = 1.33 and 100 % the after-trigger part is the single entry 10239;
// the before-trigger part fills the rest down to entry 1.
TEST_F(Interpolation, LinearAtFullPositionRunsBackwardFromTheLastSample) {
    Record raw(10240, 50);
    raw[10239] = 100;
    raw[10238] = 200;
    const Record out = expand(kLinear, 1.33, raw, 10, 100);
    EXPECT_EQ(out[10239], 100);
    EXPECT_EQ(out[10238], 200); // the second segment's start overwrites 175
    EXPECT_EQ(out[10237], 50);  // the third segment's start overwrites 87
}

TEST_F(Interpolation, SincKeepsClippedRunsFlat) {
    for (double ratio : {166.0, 3320.0}) {
        for (uint16_t code : {255, 0}) {
            SCOPED_TRACE(testing::Message() << ratio << " " << code);
            const Record out = expand(kSinc, ratio, Record(10240, code), 3, 50);
            // Work entries 0 .. M * R - 1 hold the span; expanded = work - 11264.
            const long m = static_cast<long>(32768 / ratio) + 1;
            const long spanEnd = std::min<long>(static_cast<long>(m * ratio) - 11264, 32768);
            for (long k = 0; k < spanEnd; ++k)
                ASSERT_EQ(out[k], code) << k;
            for (long k = spanEnd; k < 32768; ++k)
                ASSERT_EQ(out[k], 0) << k;
        }
    }
}

TEST_F(Interpolation, SincPassesRawSamplesAtWholeRatios) {
    const Record raw = randomTrace(13, 10240);
    for (double ratio : {166.0, 332.0, 666.0, 1336.0, 1650.0, 3320.0}) {
        SCOPED_TRACE(ratio);
        const Record out = expand(kSinc, ratio, raw, 2, 50);
        const long m = static_cast<long>(32768 / ratio) + 1;
        const long s = 5120 - 50 * m / 100;
        for (long i = 0; i < m; ++i) {
            const long k = static_cast<long>(i * ratio) - 11264;
            if (k < 1 || k >= 32768) continue;
            ASSERT_EQ(out[k], raw[s + i]) << i;
        }
        // The trigger sample lands less than R entries from P.
        const long trigger = static_cast<long>((50 * m / 100) * ratio) - 11264;
        EXPECT_LT(std::labs(trigger - 5120), static_cast<long>(ratio));
    }
}

// A sine of 20 raw samples per period, well inside the band: between the raw
// samples the expansion follows the true sine: measured at most 1.89 codes
// off (truncation toward zero accounts for up to 1) away from the span ends.
TEST_F(Interpolation, SincFollowsABandLimitedSine) {
    const double pi = 3.141592653589793;
    Record raw(10240);
    for (int i = 0; i < 10240; ++i) {
        raw[i] = static_cast<uint16_t>(std::lround(128 + 100 * std::sin(2 * pi * i / 20.0)));
    }
    const double ratio = 166;
    const Record out = expand(kSinc, ratio, raw, 3, 50);
    const long s = 5021; // first raw sample of the span
    double worst = 0;
    for (long i = 20; i < 178; ++i) {
        for (int u = 0; u < 166; ++u) {
            const long k = i * 166 + u - 11264;
            if (k < 1 || k >= 32768) continue;
            const double t = s + i + u / ratio;
            const double truth = 128 + 100 * std::sin(2 * pi * t / 20.0);
            worst = std::max(worst, std::fabs(static_cast<int16_t>(out[k]) - truth));
        }
    }
    EXPECT_LT(worst, 2.0);
}

// The table is kept between calls and rebuilt only when the ratio changes.
TEST_F(Interpolation, SincTableIsRebuiltOnlyOnARatioChange) {
    auto table = sdk::processing::sincCoefficients();
    const Record raw = randomTrace(17, 10240);
    const Record at166 = expand(kSinc, 166, raw, 3, 50);
    EXPECT_EQ(sdk::processing::sincRatio(), 166);

    // A poked coefficient is used by the next call at the same ratio ...
    const double kept = table[10][1];
    table[10][1] = kept + 10;
    EXPECT_FALSE(sameRecord(expand(kSinc, 166, raw, 3, 50), at166));
    EXPECT_EQ(table[10][1], kept + 10);

    // ... and replaced by a call at another ratio; back at 166 it is rebuilt.
    expand(kSinc, 332, raw, 3, 50);
    EXPECT_EQ(sdk::processing::sincRatio(), 332);
    EXPECT_NE(table[10][1], kept + 10);
    EXPECT_TRUE(sameRecord(expand(kSinc, 166, raw, 3, 50), at166));

    // Alternating ratios rebuild on every call.
    for (double ratio : {332.0, 166.0, 332.0, 166.0}) {
        table[3][1] = 1e6;
        expand(kSinc, ratio, raw, 3, 50);
        EXPECT_EQ(sdk::processing::sincRatio(), ratio);
        EXPECT_LT(std::fabs(table[3][1]), 1.0);
    }

    // A ratio of 1 or less is remembered without building anything.
    table[10][1] = 12345;
    expand(kSinc, 1, raw, 3, 50);
    EXPECT_EQ(sdk::processing::sincRatio(), 1);
    EXPECT_EQ(table[10][1], 12345);
    expand(kSinc, 166, raw, 3, 50); // leave a built table behind
}

// The step and linear kernels neither read nor change the table.
TEST_F(Interpolation, StepAndLinearLeaveTheTableAlone) {
    const Record raw = randomTrace(19, 10240);
    expand(kSinc, 332, raw, 3, 50);
    expand(kStep, 166, raw, 3, 50);
    expand(kLinear, 67, raw, 4, 50);
    EXPECT_EQ(sdk::processing::sincRatio(), 332);
}

TEST_F(Interpolation, SameBufferGivesTheSameRecordAsSeparateBuffers) {
    const Record raw = randomTrace(23, 10240);
    struct Case {
        uint16_t mode;
        double ratio;
        uint16_t timeBase, position;
    } cases[] = {{kStep, 166, 3, 50},   {kStep, 3320, 0, 0}, {kSinc, 166, 3, 50},
                 {kSinc, 1650, 0, 100}, {kLinear, 67, 4, 1}, {kLinear, 1.33, 10, 100},
                 {kLinear, 33.5, 5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.ratio << " " << c.timeBase);
        const Record separate = expand(c.mode, c.ratio, raw, c.timeBase, c.position);
        Record shared(expandedLength(c.timeBase), 0xAAAA);
        std::copy(raw.begin(), raw.end(), shared.begin());
        const AcquisitionSettings acq = settings(c.timeBase, c.position);
        InterpolateRecord(c.mode, c.ratio, shared.data(), shared.data(), &acq);
        EXPECT_TRUE(sameRecord(shared, separate));
    }
}

// Positions above 100 act as 100 and stay inside both buffers.
TEST_F(Interpolation, PositionAboveHundredActsAsHundred) {
    const Record raw = randomTrace(29, 10240);
    for (uint16_t mode : {kStep, kSinc, kLinear}) {
        for (uint16_t timeBase : {0, 3, 4, 5, 10}) {
            SCOPED_TRACE(testing::Message() << mode << " " << timeBase);
            const double ratio = mode == kLinear || timeBase > 3 ? 1.33 : 166;
            const Record full = expand(mode, ratio, raw, timeBase, 100);
            EXPECT_TRUE(sameRecord(expand(mode, ratio, raw, timeBase, 101), full));
            EXPECT_TRUE(sameRecord(expand(mode, ratio, raw, timeBase, 65535), full));
        }
    }
}

} // namespace
