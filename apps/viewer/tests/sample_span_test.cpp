// Which entries of an expanded record hold samples, against the library's
// own expansion: a raw record without a code 0 expands to non-zero entries
// exactly within the span, and to 0 outside it.
#include "sample_span.h"

#include "SDKVESKDLL_units.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace viewer {
namespace {

struct SpanCase {
    uint16_t timeBase, triggerPosition, interpolation, channelMode;
};

std::string describe(const SpanCase &c) {
    return "time base " + std::to_string(c.timeBase) + ", " + std::to_string(c.triggerPosition) +
           " %, kernel " + std::to_string(c.interpolation) + ", channel mode " +
           std::to_string(c.channelMode);
}

// The first entry where the expansion and the span disagree, or "".
std::string mismatch(const SpanCase &c) {
    AcquisitionSettings acq = {0, c.channelMode, c.timeBase, c.triggerPosition, 10, 0};
    std::vector<uint16_t> raw(SDK_RECORD_32K), expanded(SDK_RECORD_32K, 0xBEEF);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint16_t(100 + (i * 7) % 50);
    sdChannelDataBuffer(&acq, c.interpolation, expanded.data(), raw.data());
    const SampleSpan span = expandedSamples(acq, c.interpolation);
    const uint32_t n = sduRecordEntries(&acq, SDU_EXPANDED_RECORD);
    for (uint32_t i = 1; i < n; ++i) // entry 0 is a copy of entry 1
        if ((expanded[i] != 0) != (i >= span.first && i < span.end))
            return "entry " + std::to_string(i) + " is " + std::to_string(expanded[i]) +
                   ", the span " + std::to_string(span.first) + ".." + std::to_string(span.end);
    return "";
}

TEST(SampleSpan, IsWhatTheExpansionFills) {
    std::vector<SpanCase> cases;
    for (uint16_t timeBase : {0, 1, 2, 3, 4})
        for (uint16_t position : {0, 1, 50, 76, 77, 100})
            for (uint16_t kernel : {0, 1, 2})
                for (uint16_t mode : {0, 2})
                    if (timeBase < 4 || kernel == 2)
                        cases.push_back({timeBase, position, kernel, mode});
    cases.push_back({5, 50, 1, 2});
    cases.push_back({10, 0, 1, 2});
    // The shipped library sleeps 50 ms per call at these time bases: the
    // cases run side by side.
    std::vector<std::future<std::string>> results;
    for (const SpanCase &c : cases)
        results.push_back(std::async(std::launch::async, mismatch, c));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(results[i].get(), "") << describe(cases[i]);
}

TEST(SampleSpan, AboveTheFastTimeBasesIsTheWholeRecord) {
    for (uint16_t length : {10, 32}) {
        const AcquisitionSettings acq = {0, 2, 12, 0, length, 0};
        const SampleSpan span = expandedSamples(acq, 1);
        EXPECT_EQ(span.first, 0u);
        EXPECT_EQ(span.end, length == 10 ? uint32_t(SDK_RECORD_10K) : uint32_t(SDK_RECORD_32K));
    }
}

TEST(SampleSpan, WithinAWindow) {
    struct Case {
        SampleSpan span;
        uint32_t first, count;
        SampleSpan expected;
    };
    for (const Case &c :
         {Case{{40, 21504}, 0, 10000, {40, 10000}}, Case{{0, 21504}, 15000, 10240, {0, 6504}},
          Case{{0, 21504}, 22000, 10240, {0, 0}}, Case{{500, 1000}, 0, 400, {400, 400}}}) {
        const SampleSpan w = within(c.span, c.first, c.count);
        EXPECT_EQ(w.first, c.expected.first) << c.first << " " << c.count;
        EXPECT_EQ(w.end, c.expected.end) << c.first << " " << c.count;
    }
}

} // namespace
} // namespace viewer
