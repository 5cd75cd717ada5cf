// The exports on several threads at once. Those without state of their own
// (expansion by the step and linear kernels, the ground fill, decimation, the
// software trigger, drawing on separate surfaces, the time-base table) run on
// eight threads, each with its own buffers and its own arguments, and must give
// what one thread gives. sdChannelDataBuffer at two sin(x)/x ratios on two
// threads must too, although the coefficient table is shared. Run under
// ThreadSanitizer (the tsan preset), any unguarded shared write is reported.
#include "fake.hpp"
#include "render_ops.hpp"

#include "SDKVESKDLL.h"

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Record = std::vector<uint16_t>;
using render_test::drawLog;
using render_test::Ops;

// A sine of some codes' swing and a period of its own, over a 32K record.
Record sineRecord(int seed) {
    Record r(SDK_RECORD_32K);
    const double period = 300.0 + 37.0 * seed, swing = 60.0 + 9.0 * seed;
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<uint16_t>(128.0 + swing * std::sin(6.283185307179586 * i / period));
    return r;
}

// Everything one job computes. Every field comes from one export on buffers
// of the job's own.
struct Outputs {
    Record stepExpanded, linearExpanded, ground, display, aligned, alignedCopy;
    uint16_t triggerIndex = 0;
    Ops grid, trace, xy;
    double rate = 0, timePerDivision = 0;
    bool operator==(const Outputs &o) const {
        return stepExpanded == o.stepExpanded && linearExpanded == o.linearExpanded &&
               ground == o.ground && display == o.display && aligned == o.aligned &&
               alignedCopy == o.alignedCopy && triggerIndex == o.triggerIndex && grid == o.grid &&
               trace == o.trace && xy == o.xy && rate == o.rate &&
               timePerDivision == o.timePerDivision;
    }
};

Outputs statelessJob(int seed) {
    const Record source = sineRecord(seed);
    const auto position = static_cast<uint16_t>(10 + 10 * seed);
    Outputs out;

    AcquisitionSettings stepAcq{0, 1, static_cast<uint16_t>(seed % 4), position, 32, 0};
    Record raw = source;
    out.stepExpanded.assign(SDK_RECORD_32K, 0);
    sdChannelDataBuffer(&stepAcq, 0, out.stepExpanded.data(), raw.data());
    AcquisitionSettings linearAcq{0, 2, static_cast<uint16_t>(4 + seed % 7), position, 10, 0};
    out.linearExpanded.assign(SDK_RECORD_32K, 0);
    sdChannelDataBuffer(&linearAcq, 2, out.linearExpanded.data(), raw.data());

    out.ground.assign(SDK_GROUND_FILL_LENGTH, 0);
    sdChannelInGND(static_cast<uint16_t>(20 * seed), out.ground.data());

    AcquisitionSettings displayAcq{0, 2, static_cast<uint16_t>(13 + seed), position, 32, 0};
    out.display.assign(500, 0);
    sdGetDisplayData(&displayAcq, out.display.data(), raw.data());

    out.aligned = source;
    out.triggerIndex = sdSoftFindTriggerPoint(position, 0, 128, static_cast<uint16_t>(seed & 1),
                                              out.aligned.data());
    out.alignedCopy = sineRecord(seed + 1);
    sdSoftFindTriggerPointCopy(position, out.triggerIndex, out.alignedCopy.data());

    PanelRect panel{static_cast<uint16_t>(400 + 20 * seed), 300, 10, 10, 10, 10};
    TraceColor color{static_cast<uint16_t>(seed), 200, 100};
    out.grid = drawLog([&](SdkDeviceContext dc) { return sdMainPanelDrawGrid(dc, &panel); }).ops;
    out.trace = drawLog([&](SdkDeviceContext dc) {
                    return sdDisplayData(dc, &panel, 1, out.display.data(), &color);
                }).ops;
    out.xy = drawLog([&](SdkDeviceContext dc) {
                 return sdDisplayDataXYMode(dc, &panel, static_cast<uint16_t>(seed & 1),
                                            out.aligned.data(), out.alignedCopy.data());
             }).ops;

    out.rate = sdDisplaySampling(1, static_cast<uint8_t>(seed & 1), 0,
                                 static_cast<uint16_t>(3 * seed), 0, &out.timePerDivision);
    return out;
}

// Runs job(t, round) on `threads` threads at once, each `rounds` times, and
// counts the results that differ from want[t].
template <typename Job, typename Want>
int differingResults(int threads, int rounds, const std::vector<Want> &want, Job job) {
    std::vector<int> differing(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round)
                differing[t] += !(job(t) == want[t]);
        });
    }
    for (std::thread &w : workers)
        w.join();
    int total = 0;
    for (int d : differing)
        total += d;
    return total;
}

class Concurrency : public fake::DriverTest {
  protected:
    // The recording sleep of the test build writes the driver's log; with the
    // log off the threads share nothing there.
    void SetUp() override {
        fakeDriverReset();
        fakeDriverSetLogging(0);
    }
    void TearDown() override { fakeDriverReset(); }
};

TEST_F(Concurrency, StatelessExportsOnEightThreadsGiveWhatOneThreadGives) {
    constexpr int kThreads = 8, kRounds = 4;
    std::vector<Outputs> want;
    for (int t = 0; t < kThreads; ++t)
        want.push_back(statelessJob(t));
    EXPECT_EQ(differingResults(kThreads, kRounds, want, statelessJob), 0);
}

// Time base 3 with both channels on and channel 1 as the source expands by
// 332, with one channel by 166: each call finds the table built for the other
// thread's ratio and rebuilds it.
Record sincExpansion(int channelMode) {
    static const Record raw = sineRecord(3);
    AcquisitionSettings acq{0, static_cast<uint16_t>(channelMode), 3, 50, 32, 0};
    Record input = raw, expanded(SDK_RECORD_32K, 0);
    sdChannelDataBuffer(&acq, 1, expanded.data(), input.data());
    return expanded;
}

TEST_F(Concurrency, TwoThreadsAtTwoSincRatiosGetTheirOwnExpansions) {
    constexpr int kRounds = 100;
    const std::vector<Record> want = {sincExpansion(2), sincExpansion(1)};
    ASSERT_NE(want[0], want[1]);
    EXPECT_EQ(differingResults(2, kRounds, want, [](int t) { return sincExpansion(2 - t); }), 0)
        << "of " << 2 * kRounds << " expansions";
}

} // namespace
