// Arguments outside the callers' contract must never move the library outside
// the caller's buffers or its own storage: every buffer here is exactly as long
// as the contract asks, between guard regions that are poisoned under ASan
// (natively) and checked for their pattern afterwards (everywhere, Wine too).
#include "fake.hpp"
#include "processing/processing.h"

#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RELIABILITY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RELIABILITY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RELIABILITY_POISON(p, n) ((void)(p), (void)(n))
#define RELIABILITY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr size_t k10K = SDK_RECORD_10K, k32K = SDK_RECORD_32K;

// `count` entries between two guards of kGuard entries each.
class Guarded {
  public:
    static constexpr size_t kGuard = 32;
    static constexpr uint16_t kPattern = 0xA5A5;

    explicit Guarded(size_t count) : count_(count), storage_(count + 2 * kGuard, kPattern) {
        for (size_t i = 0; i < count; ++i)
            data()[i] = static_cast<uint16_t>((i * 37) % 301); // codes, a few above 255
        poison(true);
    }
    ~Guarded() { poison(false); }
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    uint16_t *data() { return storage_.data() + kGuard; }
    std::vector<uint16_t> contents() { return {data(), data() + count_}; }
    bool guardsIntact() {
        poison(false);
        const bool intact = std::all_of(storage_.begin(), storage_.begin() + kGuard,
                                        [](uint16_t v) { return v == kPattern; }) &&
                            std::all_of(storage_.end() - kGuard, storage_.end(),
                                        [](uint16_t v) { return v == kPattern; });
        poison(true);
        return intact;
    }

  private:
    void poison(bool on) {
        uint16_t *head = storage_.data(), *tail = data() + count_;
        if (on) {
            RELIABILITY_POISON(head, kGuard * sizeof *head);
            RELIABILITY_POISON(tail, kGuard * sizeof *tail);
        } else {
            RELIABILITY_UNPOISON(head, kGuard * sizeof *head);
            RELIABILITY_UNPOISON(tail, kGuard * sizeof *tail);
        }
    }
    size_t count_;
    std::vector<uint16_t> storage_;
};

// One call: what it reads (left unchanged unless it writes in place) and what
// it writes, each exactly as long as the contract says.
struct Call {
    std::string name;
    size_t inputLength;
    size_t outputLength; // 0: the call works in place on its input
    std::function<void(uint16_t *input, uint16_t *output)> run;
};

AcquisitionSettings settings(uint16_t timeBase, uint16_t position, uint16_t recordLength) {
    return AcquisitionSettings{0, 2, timeBase, position, recordLength, 0};
}

size_t expandedLength(uint16_t timeBase) { return timeBase <= 4 ? k32K : k10K; }

std::vector<Call> outOfContractCalls() {
    std::vector<Call> calls;
    const uint16_t positions[] = {101, 1000, 65535};
    // Interpolation at every kernel and record length, the trigger beyond 100 %.
    for (uint16_t timeBase : {0, 3, 4, 5, 10}) {
        for (uint16_t mode : {0, 1, 2}) {
            for (uint16_t position : positions) {
                calls.push_back({"sdChannelDataBuffer time base " + std::to_string(timeBase) +
                                     " mode " + std::to_string(mode) + " position " +
                                     std::to_string(position),
                                 k10K, expandedLength(timeBase), [=](uint16_t *raw, uint16_t *out) {
                                     AcquisitionSettings acq = settings(timeBase, position, 10);
                                     sdChannelDataBuffer(&acq, mode, out, raw);
                                 }});
            }
        }
    }
    // The interpolation itself at time base 65535 (a 10240-entry record, no
    // wait), at the smallest and the largest ratio of the table.
    for (uint16_t mode : {0, 1, 2}) {
        for (double ratio : {1.33, 3320.0}) {
            for (uint16_t position : {uint16_t{0}, uint16_t{100}, uint16_t{65535}}) {
                calls.push_back(
                    {"InterpolateRecord time base 65535 mode " + std::to_string(mode) + " ratio " +
                         std::to_string(ratio) + " position " + std::to_string(position),
                     k10K, k10K, [=](uint16_t *raw, uint16_t *out) {
                         const AcquisitionSettings acq = settings(65535, position, 10);
                         sdk::processing::InterpolateRecord(mode, ratio, out, raw, &acq);
                     }});
            }
        }
    }
    // The copy of the slow time bases, at the last time base.
    for (uint16_t recordLength : {10, 0}) {
        const size_t n = recordLength == 10 ? k10K : k32K;
        calls.push_back(
            {"sdChannelDataBuffer time base 65535 length " + std::to_string(recordLength), n, n,
             [=](uint16_t *raw, uint16_t *out) {
                 AcquisitionSettings acq = settings(65535, 65535, recordLength);
                 sdChannelDataBuffer(&acq, 1, out, raw);
             }});
    }
    // Decimation: a 32K record at a time base without a column width, and
    // both record lengths with the trigger beyond 100 %.
    for (uint16_t recordLength : {10, 0}) {
        for (uint16_t timeBase : {0, 12, 25, 65535}) {
            for (uint16_t position : {uint16_t{100}, uint16_t{101}, uint16_t{65535}}) {
                calls.push_back(
                    {"sdGetDisplayData length " + std::to_string(recordLength) + " time base " +
                         std::to_string(timeBase) + " position " + std::to_string(position),
                     recordLength == 10 ? k10K : k32K, SDK_DISPLAY_LENGTH,
                     [=](uint16_t *record, uint16_t *display) {
                         AcquisitionSettings acq = settings(timeBase, position, recordLength);
                         sdGetDisplayData(&acq, display, record);
                     }});
            }
        }
    }
    // The software trigger beyond 100 %, with a crossing to cut at.
    for (uint16_t percent : positions) {
        calls.push_back({"sdSoftFindTriggerPoint percent " + std::to_string(percent), k32K, 0,
                         [=](uint16_t *record, uint16_t *) {
                             for (size_t k = 0; k < k32K; ++k)
                                 record[k] = static_cast<uint16_t>(k < 30000 ? 0 : 255);
                             for (size_t k = 30000; k < 30256; ++k)
                                 record[k] = static_cast<uint16_t>(k - 30000);
                             sdSoftFindTriggerPoint(percent, 0, 155, 0, record);
                         }});
        for (uint16_t index : {0, 10238, 32767, 65535}) {
            calls.push_back({"sdSoftFindTriggerPointCopy percent " + std::to_string(percent) +
                                 " index " + std::to_string(index),
                             k32K, 0, [=](uint16_t *record, uint16_t *) {
                                 sdSoftFindTriggerPointCopy(percent, index, record);
                             }});
        }
    }
    return calls;
}

TEST(ReliabilityOutOfContract, ProcessingStaysInsideTheCallersBuffers) {
    fakeDriverSetLogging(0); // the interpolation's sleeps
    for (const Call &call : outOfContractCalls()) {
        SCOPED_TRACE(call.name);
        Guarded input(call.inputLength);
        Guarded output(std::max<size_t>(call.outputLength, 1));
        const std::vector<uint16_t> before = input.contents();
        call.run(input.data(), call.outputLength ? output.data() : nullptr);
        EXPECT_TRUE(input.guardsIntact());
        EXPECT_TRUE(output.guardsIntact());
        if (call.outputLength != 0) {
            EXPECT_TRUE(input.contents() == before) << "input changed";
        }
    }
    fakeDriverReset();
}

// n levels fill an array of exactly n; the temporary of 2n words is the
// library's, and the driver, told 2n in 16 bits, writes at most that.
class ReliabilityLevels : public fake::DriverTest {};

TEST_F(ReliabilityLevels, AnyLevelCountStaysInsideTheArrayAndTheTemporary) {
    for (uint32_t n : {32767u, 32768u, 32769u, 65535u}) {
        SCOPED_TRACE(n);
        const uint32_t driverCount = (2 * n) & 0xFFFF;
        std::vector<uint16_t> words(driverCount);
        for (uint32_t i = 0; i < driverCount; ++i)
            words[i] = static_cast<uint16_t>(i);
        fakeDriverSetLevelWords(words.data(), driverCount);
        Guarded levels(n);
        EXPECT_EQ(sdGetChannelLevel(0, levels.data(), static_cast<uint16_t>(n)), 1);
        EXPECT_TRUE(levels.guardsIntact());
        // The pairs the driver delivered, and 0 for the rest of the temporary.
        const std::vector<uint16_t> got = levels.contents();
        for (uint32_t i = 0; i < n; i += 997) {
            const uint16_t expected =
                2 * i + 1 < driverCount
                    ? static_cast<uint16_t>((words[2 * i] << 8) + words[2 * i + 1])
                    : 0;
            ASSERT_EQ(got[i], expected) << "level " << i;
        }
    }
}

#if !defined(_WIN32)
// Panels far larger than the raster, or with margins past the panel, draw only
// the pixels that fall inside it.
TEST(ReliabilityOutOfContract, DrawingBeyondTheRasterStaysInsideIt) {
    const PanelRect panels[] = {{65535, 65535, 0, 0, 0, 0},
                                {10, 10, 65535, 0, 65535, 0},
                                {0, 0, 0, 65535, 0, 65535},
                                {65535, 65535, 65535, 65535, 65535, 65535}};
    std::vector<uint16_t> display(SDK_DISPLAY_LENGTH), ch1(SDK_ROLL_LENGTH), ch2(SDK_ROLL_LENGTH);
    for (size_t i = 0; i < display.size(); ++i)
        display[i] = static_cast<uint16_t>((i * 53) % 300);
    for (size_t i = 0; i < ch1.size(); ++i) {
        ch1[i] = static_cast<uint16_t>(i % 256);
        ch2[i] = static_cast<uint16_t>(255 - i % 256);
    }
    TraceColor color{255, 255, 255};
    for (PanelRect panel : panels) {
        SdkSurface *raster = sdkSurfaceCreateRaster(17, 13);
        for (uint16_t mode : {1, 0}) {
            EXPECT_EQ(sdMainPanelDrawGrid(raster, &panel), 1);
            EXPECT_EQ(sdDisplayData(raster, &panel, mode, display.data(), &color), 1);
            EXPECT_EQ(sdDisplayDataXYMode(raster, &panel, mode, ch1.data(), ch2.data()), 1);
        }
        EXPECT_EQ(sdkSurfaceLiveObjects(raster), 0u);
        sdkSurfaceDestroy(raster);
    }
}
#endif

} // namespace
