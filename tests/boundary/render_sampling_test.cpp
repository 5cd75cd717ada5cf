// sdDisplaySampling: time per division and sample rate of every time base.
#include "SDKVESKDLL.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The export as the 32-bit ABI sees it: every argument a 4-byte slot, so
// values wider than the declared parameters reach the function.
using SamplingBySlots = double(SDK_CALL *)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t,
                                           double *);

double sampling(uint32_t ch1, uint32_t ch2, uint32_t source, uint32_t timeBase, double *time) {
    // Through void (*)(), the one function type any other converts to cleanly.
    auto bySlots =
        reinterpret_cast<SamplingBySlots>(reinterpret_cast<void (*)()>(&sdDisplaySampling));
    return bySlots(ch1, ch2, source, timeBase, 0x7FFFFFFF, time);
}

struct Row {
    uint32_t timeBase;
    double time;
    double single;
    double dual; // both channels on, source not 2
};

constexpr Row kRows[] = {
    {0, 4e-9, 150, 75},
    {1, 1e-8, 150, 75},
    {2, 2e-8, 150, 75},
    {3, 4e-8, 150, 75},
    {4, 1e-7, 150, 75},
    {5, 2e-7, 150, 75},
    {6, 4e-7, 150, 75},
    {7, 1e-6, 150, 75},
    {8, 2e-6, 150, 75},
    {9, 4e-6, 150, 75},
    {10, 1e-5, 100, 75},
    {11, 2e-5, 50, 50},
    {12, 4e-5, 25, 25},
    {13, 1e-4, 10, 10},
    {14, 2e-4, 5, 5},
    {15, 4e-4, 2.5, 2.5},
    {16, 0.001, 1, 1},
    {17, 0.002, 0.5, 0.5},
    {18, 0.004, 0.25, 0.25},
    {19, 0.01, 0.1, 0.1},
    {20, 0.02, 0.05, 0.05},
    {21, 0.04, 0.025, 0.025},
    {22, 0.1, 0.01, 0.01},
    {23, 0.2, 0.005, 0.005},
    {24, 0.4, 0.0025, 0.0025},
    {25, 1.0, 20, 20},
    {0xFFFF, 1.0, 20, 20},
    // Only the low 16 bits of the slot are the time base.
    {0x10003, 4e-8, 150, 75},
};

TEST(RenderSampling, EveryRowStoresItsTimeAndReturnsItsRate) {
    struct Flags {
        const char *name;
        uint32_t ch1, ch2, source;
        bool dual;
    } flags[] = {
        {"both on, source 0", 1, 1, 0, true},
        {"both on, source 1", 1, 0xFF, 1, true},
        {"channel 2 off", 1, 0, 0, false},
        {"channel 1 off", 0, 1, 0, false},
        {"source 2", 1, 1, 2, false},
        {"source 2 in the low 16 bits", 1, 1, 0x10002, false},
        {"a flag of 256 is off", 1, 256, 0, false},
        {"a flag of 0x101 is on", 0x101, 0x101, 0, true},
    };
    for (const Row &row : kRows) {
        for (const Flags &f : flags) {
            SCOPED_TRACE(::testing::Message() << "time base " << row.timeBase << ", " << f.name);
            double time = -1;
            EXPECT_EQ(sampling(f.ch1, f.ch2, f.source, row.timeBase, &time),
                      f.dual ? row.dual : row.single);
            EXPECT_EQ(time, row.time);
        }
    }
}

} // namespace
