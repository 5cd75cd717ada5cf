// The fast processing routines against the plain reference, on seeded random
// records, reporting the first differing index.
#include "processing_records.hpp"
#include "processing_reference.h"

#include "fake.hpp"
#include "processing/processing.h"

#include <iterator>
#include <random>
#include <tuple>

namespace {

using processing_test::randomTrace;
using processing_test::Record;
using processing_test::sameRecord;
using sdk::processing::VectorUnit;

// Every ratio of the expansion table, single- and dual-channel.
constexpr double kRatios[] = {1650, 3320,  666,  1336, 332,   666,  166, 332,  67,   133, 33.5,
                              67,   16.65, 33.5, 6.65, 13.32, 3.33, 6.7, 1.67, 3.34, 1.33};
constexpr uint16_t kPositions[] = {0, 1, 5, 50, 76, 77, 99, 100};
constexpr uint16_t kKernels[] = {0, 2, 1};

// Every vector unit the CPU runs, the baseline first: each has kernels of its
// own, and each must give the plain result.
std::vector<VectorUnit> availableUnits() {
    std::vector<VectorUnit> units;
    for (VectorUnit unit : {VectorUnit::Baseline, VectorUnit::Avx2, VectorUnit::Avx512}) {
        if (sdk::processing::vectorUnitAvailable(unit)) units.push_back(unit);
    }
    return units;
}

const char *unitName(VectorUnit unit) {
    switch (unit) {
    case VectorUnit::Avx512:
        return "avx512";
    case VectorUnit::Avx2:
        return "avx2";
    default:
        return "baseline";
    }
}

class ProcessingDifferential : public fake::DriverTest {};

// One case per kernel and ratio of the table (so that a failure names them and
// sharded runs spread the work), over every time base and position; the
// records are seeded in kernel, ratio, time base, position order.
class InterpolationMatchesReference
    : public fake::DriverTest,
      public testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(InterpolationMatchesReference, ForEveryTimeBaseAndPosition) {
    const auto [kernelIndex, ratioIndex] = GetParam();
    const uint16_t kernel = kKernels[kernelIndex];
    const double ratio = kRatios[ratioIndex];
    constexpr uint32_t kRecordsPerRatio = 11 * std::size(kPositions);
    uint32_t seed =
        1 + static_cast<uint32_t>(kernelIndex * std::size(kRatios) + ratioIndex) * kRecordsPerRatio;
    reference::SincTable table;
    for (uint16_t timeBase = 0; timeBase <= 10; ++timeBase) {
        const size_t n = timeBase <= 4 ? 32768 : 10240;
        for (uint16_t position : kPositions) {
            SCOPED_TRACE(testing::Message()
                         << "kernel " << kernel << " ratio " << ratio << " time base " << timeBase
                         << " position " << position);
            const Record raw = randomTrace(seed++, 10240);
            const AcquisitionSettings acq{0, 0, timeBase, position, 10, 0};
            Record expected(n, 0x5555);
            reference::interpolateRecord(kernel, ratio, expected.data(), raw.data(), acq, table);
            for (VectorUnit unit : availableUnits()) {
                SCOPED_TRACE(unitName(unit));
                Record fast(n, 0xAAAA);
                sdk::processing::InterpolateRecord(kernel, ratio, fast.data(), raw.data(), &acq,
                                                   unit);
                ASSERT_TRUE(sameRecord(fast, expected));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernelAndRatio, InterpolationMatchesReference,
                         testing::Combine(testing::Range<size_t>(0, std::size(kKernels)),
                                          testing::Range<size_t>(0, std::size(kRatios))));

// Ratios off the expansion table, as InterpolateRecord accepts them: below
// 1, around the two-entry segments (1 to 2) and the vector widths, and the
// table's largest; the kernels' fast paths must not depend on the table.
TEST_F(ProcessingDifferential, InterpolationMatchesReferenceAtRatiosOffTheTable) {
    constexpr double kOffTable[] = {0.125,     0.5, 0.999,     1.0,   1.0000001, 1.5,
                                    1.9999999, 2.0, 2.01,      3.999, 4.0,       7.5,
                                    8.0,       9.0, 16.000001, 17.3,  100.5,     4999.0};
    reference::SincTable table;
    uint32_t seed = 3000;
    for (uint16_t kernel : kKernels) {
        for (double ratio : kOffTable) {
            for (uint16_t timeBase : {0, 10}) {
                const size_t n = timeBase <= 4 ? 32768 : 10240;
                for (uint16_t position : {0, 50, 100}) {
                    SCOPED_TRACE(testing::Message()
                                 << "kernel " << kernel << " ratio " << ratio << " time base "
                                 << timeBase << " position " << position);
                    const Record raw = randomTrace(seed++, 10240);
                    const AcquisitionSettings acq{0, 0, timeBase, position, 10, 0};
                    Record expected(n, 0x5555);
                    reference::interpolateRecord(kernel, ratio, expected.data(), raw.data(), acq,
                                                 table);
                    for (VectorUnit unit : availableUnits()) {
                        SCOPED_TRACE(unitName(unit));
                        Record fast(n, 0xAAAA);
                        sdk::processing::InterpolateRecord(kernel, ratio, fast.data(), raw.data(),
                                                           &acq, unit);
                        ASSERT_TRUE(sameRecord(fast, expected));
                    }
                }
            }
        }
    }
}

// Narrow noise with rare spikes: a column's extremes, often tied, can lie
// anywhere in it, its last entries included.
Record sparseSpikes(uint32_t seed, size_t length) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> base(100, 140), spike(0, 59), code(0, 255);
    Record r(length);
    for (auto &e : r)
        e = static_cast<uint16_t>(spike(rng) == 0 ? code(rng) : base(rng));
    return r;
}

TEST_F(ProcessingDifferential, DecimationMatchesReference) {
    uint32_t seed = 100;
    for (uint16_t recordLength : {10, 32}) {
        for (uint16_t timeBase = 0; timeBase <= 26; ++timeBase) {
            for (uint16_t position : kPositions) {
                SCOPED_TRACE(testing::Message() << "length " << recordLength << " time base "
                                                << timeBase << " position " << position);
                const size_t length = recordLength == 10 ? 10240 : 32768;
                Record record = seed % 2 ? randomTrace(seed, length) : sparseSpikes(seed, length);
                ++seed;
                // Codes a sin(x)/x overshoot leaves: above 255 and wrapped below 0.
                record[seed % 1000] = 65535;
                record[seed % 1000 + 7] = 300;
                Record expected(500);
                reference::decimateRecord(timeBase, position, expected.data(), record.data(),
                                          recordLength);
                for (VectorUnit unit : availableUnits()) {
                    SCOPED_TRACE(unitName(unit));
                    Record fast(500);
                    sdk::processing::DecimateRecord(timeBase, position, fast.data(), record.data(),
                                                    recordLength, unit);
                    ASSERT_TRUE(sameRecord(fast, expected));
                }
            }
        }
    }
}

// Records with a ramp crossing somewhere in the search range, so that the
// search finds something in most cases.
// The search on every vector unit gives the reference's result and leaves the
// record as the reference does; *want receives the reference's result.
void expectSearchMatchesReference(uint16_t percent, uint16_t level, uint16_t slope,
                                  const Record &record, uint16_t *want) {
    Record expected = record;
    *want = reference::softFindTriggerPoint(percent, level, slope, expected.data());
    for (VectorUnit unit : availableUnits()) {
        SCOPED_TRACE(unitName(unit));
        Record fast = record;
        EXPECT_EQ(sdk::processing::SoftFindTriggerPoint(percent, level, slope, fast.data(), unit),
                  *want);
        ASSERT_TRUE(sameRecord(fast, expected));
    }
}

TEST_F(ProcessingDifferential, SoftTriggerMatchesReference) {
    uint32_t seed = 500;
    for (uint16_t percent : {0, 1, 5, 50, 76, 77, 99, 100, 101}) {
        for (uint16_t slope : {0, 1}) {
            // 255 - level wraps for levels above 255: the band then lies at
            // the top of the 16-bit range.
            for (uint16_t level : {0, 60, 127, 155, 250, 256, 300}) {
                SCOPED_TRACE(testing::Message()
                             << "percent " << percent << " slope " << slope << " level " << level);
                uint16_t want = 0;
                expectSearchMatchesReference(percent, level, slope, randomTrace(seed++, 32768),
                                             &want);
            }
        }
    }
}

// One crossing on a record that sits at the level everywhere else (every
// candidate in the band, no side test passing), placed at the first and last
// candidates and around the vector widths: the search must run to it and
// find it, on every unit, and must not find one just past its end.
TEST_F(ProcessingDifferential, SoftTriggerFindsTheOneCrossingAnywhereInTheSearch) {
    constexpr uint16_t kLevel = 127; // L = 128
    constexpr uint16_t kL = 255 - kLevel;
    for (uint16_t percent : {0, 50, 100}) {
        const int pre = percent == 100 ? 10239 : percent * 1024 / 10;
        const int first = std::max(pre, 40);
        const int end = pre + (10240 - pre >= 40 ? 22528 : 22488);
        for (int at : {first, first + 1, first + 15, first + 16, first + 17, end - 17, end - 16,
                       end - 9, end - 8, end - 2, end - 1, end, -1}) {
            for (uint16_t slope : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "percent " << percent << " crossing at " << at
                                                << " slope " << slope);
                Record record(32768, kL);
                if (at >= 0) {
                    const int low = kL - 20, high = kL + 20;
                    record[at - 40] = static_cast<uint16_t>(slope == 0 ? low : high);
                    record[at + 40] = static_cast<uint16_t>(slope == 0 ? high : low);
                }
                uint16_t want = 0;
                expectSearchMatchesReference(percent, kLevel, slope, record, &want);
                EXPECT_EQ(want, at >= 0 && at < end ? at : pre);
            }
        }
    }
}

TEST_F(ProcessingDifferential, SoftTriggerCopyMatchesReferenceForAnyIndex) {
    const Record record = randomTrace(900, 32768);
    for (uint16_t percent : {0, 50, 100, 300}) {
        for (uint16_t index : {0, 1, 39, 5119, 5120, 20000, 27647, 32767, 32768, 40000, 65535}) {
            SCOPED_TRACE(testing::Message() << "percent " << percent << " index " << index);
            Record fast = record, expected = record;
            sdSoftFindTriggerPointCopy(percent, index, fast.data());
            reference::softFindTriggerPointCopy(percent, index, expected.data());
            ASSERT_TRUE(sameRecord(fast, expected));
        }
    }
}

} // namespace
