// A long run of the acquisition loop and the calls that take memory from the
// heap, against the test driver with its log off: a million polls, a million
// roll calls, level tables and autosets. The process's memory must not grow:
// heap in use, and resident memory (natively) or committed private memory
// (Windows), stay where they were after a warm-up. The heap is counted by the
// program itself (heap_census.h). The figures are printed for the record.
#include "fake.hpp"
#include "heap_census.h"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Memory {
    heap_census::InUse heap; // blocks and bytes handed out and not had back
    size_t resident = 0;     // bytes: RSS natively, committed private memory on Windows
};

#if defined(_WIN32)
// Wine leaves PrivateUsage of GetProcessMemoryInfo at 0, so the committed
// private regions of the address space are counted directly.
size_t committedPrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char *address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char *next = static_cast<const char *>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}
#endif

Memory memoryNow() {
    Memory m;
    m.heap = heap_census::now();
#if defined(_WIN32)
    m.resident = committedPrivateBytes();
#else
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned long kib = 0;
            if (std::sscanf(line, "VmRSS: %lu kB", &kib) == 1) m.resident = kib * 1024;
        }
        std::fclose(status);
    }
#endif
    return m;
}

constexpr uint16_t kNotTriggered = 0, kReady = 2;

class ReliabilitySoak : public fake::DriverTest {
  protected:
    void SetUp() override {
        fakeDriverReset();
        fakeDriverSetLogging(0);
        std::vector<uint16_t> record(SDK_RECORD_10K);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint16_t>(i % 300); // some codes to clamp
        fake::setRecord(1, record);
        fake::setRecord(2, record);
        const uint16_t words[] = {0x01, 0x02, 0x1FF, 0x01};
        fakeDriverSetLevelWords(words, 4);
    }
    void TearDown() override { fakeDriverReset(); }

    // Polls with 99 empty polls to every ready one, in alternate auto sweep.
    size_t polls(size_t count) {
        size_t reads = 0;
        for (size_t i = 0; i < count; ++i) {
            const bool ready = i % 100 == 99;
            fakeDriverSetResult(DRV_GET_CAPTURE_STATE, ready ? kReady : kNotTriggered);
            sdGetData(0, 6, 6, ch1.data(), ch2.data(), &acq, &trigger, &offsets, 0, 0);
            reads += ready;
        }
        return reads;
    }
    // Roll calls on a clock that moves a tenth of a pace per call: about one
    // in ten takes a step. Returns the steps taken.
    size_t rollCalls(size_t count) {
        size_t steps = 0;
        for (size_t i = 0; i < count; ++i) {
            const double last = timing.LastStepTime;
            timing.CurrentTime += 0.002;
            sdGetScrollData(0, &acq, &offsets, &timing, 0, 0, ch1.data(), ch2.data(), roll1.data(),
                            roll2.data(), 0, static_cast<uint8_t>(i & 1), 0);
            steps += timing.LastStepTime != last;
        }
        return steps;
    }
    void levelTables(size_t count) {
        for (size_t i = 0; i < count; ++i)
            sdGetChannelLevel(0, levels.data(), static_cast<uint16_t>(levels.size()));
    }
    void autosets(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            AutosetSettings settings{0, 0, 0, 0, 0, 1, 0, 1, 0}; // channel 1 grounded
            sdAutoset(0, &acq, &settings, &trigger, &offsets, 0);
            acq = AcquisitionSettings{0, 2, 5, 50, 10, 1};
        }
    }

    AcquisitionSettings acq{0, 2, 5, 50, 10, 1}; // no pre-trigger wait
    TriggerSettings trigger{0, 0, 0, 0, 0};
    OffsetSettings offsets{128, 128, 100, 100, 128};
    RollTiming timing{0, 1.0, 0, 0};
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_RECORD_10K);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_RECORD_10K);
    std::vector<uint16_t> roll1 = std::vector<uint16_t>(SDK_ROLL_LENGTH);
    std::vector<uint16_t> roll2 = std::vector<uint16_t>(SDK_ROLL_LENGTH);
    std::vector<uint16_t> levels = std::vector<uint16_t>(512);
};

TEST_F(ReliabilitySoak, AMillionPollsAndRollCallsKeepMemoryFlat) {
    constexpr size_t kPolls = 1000000, kRollCalls = 1000000, kLevelTables = 100000, kAutosets = 100;
    // Warm-up: whatever the runtime sets up once is in place before the mark.
    polls(1000);
    rollCalls(1000);
    levelTables(100);
    autosets(2);
    const Memory before = memoryNow();

    const size_t reads = polls(kPolls);
    const size_t steps = rollCalls(kRollCalls);
    const Memory afterLoop = memoryNow();
    levelTables(kLevelTables);
    autosets(kAutosets);
    const Memory after = memoryNow();

    std::printf(
        "soak: %zu polls (%zu reads), %zu roll calls (%zu steps): %s %zu -> %zu KiB;"
        " then %zu level tables and %zu autosets: heap in use %lld -> %lld blocks,"
        " %lld -> %lld bytes\n",
        kPolls, reads, kRollCalls, steps,
#if defined(_WIN32)
        "committed private memory",
#else
        "resident",
#endif
        before.resident / 1024, afterLoop.resident / 1024, kLevelTables, kAutosets,
        static_cast<long long>(before.heap.blocks), static_cast<long long>(after.heap.blocks),
        static_cast<long long>(before.heap.bytes), static_cast<long long>(after.heap.bytes));
    RecordProperty("resident_before_kib", std::to_string(before.resident / 1024));
    RecordProperty("resident_after_kib", std::to_string(afterLoop.resident / 1024));
    RecordProperty("heap_blocks_before", std::to_string(before.heap.blocks));
    RecordProperty("heap_blocks_after", std::to_string(after.heap.blocks));
    RecordProperty("heap_bytes_before", std::to_string(before.heap.bytes));
    RecordProperty("heap_bytes_after", std::to_string(after.heap.bytes));

    EXPECT_EQ(reads, kPolls / 100);
    EXPECT_GE(steps, kRollCalls / 11);
    // The loop takes nothing from the heap; pages may still come and go, but
    // a leak of a byte per call would add a megabyte. (The heap-taking calls
    // are judged by the heap alone: ASan keeps freed blocks in quarantine.)
    EXPECT_LE(afterLoop.resident, before.resident + (1u << 20));
    EXPECT_EQ(after.heap.blocks, before.heap.blocks);
    EXPECT_EQ(after.heap.bytes, before.heap.bytes);
#if defined(_WIN32)
    EXPECT_LE(after.resident, before.resident + (1u << 20));
#endif
}

// The soak's measure itself, on a planted leak of one block per thousand calls,
// half from malloc and half from new: every block is seen until it is freed.
TEST_F(ReliabilitySoak, HeapCensusSeesAPlantedLeakUntilItIsFreed) {
    std::vector<void *> fromMalloc, fromNew;
    fromMalloc.reserve(100);
    fromNew.reserve(100);
    const heap_census::InUse before = heap_census::now();
    for (int call = 1; call <= 200000; ++call) {
        if (call % 1000 != 0) continue;
        if (call % 2000 == 0) {
            fromNew.push_back(new char[16]);
        } else {
            fromMalloc.push_back(std::malloc(16));
        }
    }
    const heap_census::InUse leaked = heap_census::now();
    for (void *block : fromMalloc)
        std::free(block);
    for (void *block : fromNew)
        delete[] static_cast<char *>(block);
    const heap_census::InUse after = heap_census::now();

    EXPECT_EQ(leaked.blocks - before.blocks, 200);
    EXPECT_GE(leaked.bytes - before.bytes, 200 * 16);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
}

} // namespace
