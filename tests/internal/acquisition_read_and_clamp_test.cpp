// ReadAndClamp and each clamp kernel on every 16-bit value against the plain
// rule: a signed value below 0 becomes 0, above 255 becomes 255.
#include "fake.hpp"

#include "acquisition_reference.h"

#include "acquisition/acquisition.h"
#include "acquisition/sample_codes.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint16_t kRead = 16;
constexpr uint16_t kUntouched = 0xDEAD;
constexpr size_t kGuard = 40;

// Channel 1 gets rising values from a start, channel 2 the same with the top
// bit flipped: one 32K read covers all 65536 values once.
struct ValueSweep {
    uint16_t start;
    static void fill(void *context, const FakeDeviceState *, uint16_t *ch1, uint16_t *ch2,
                     uint32_t entries) {
        const uint16_t start = static_cast<ValueSweep *>(context)->start;
        for (uint32_t i = 0; i < entries; ++i) {
            ch1[i] = static_cast<uint16_t>(start + i);
            ch2[i] = static_cast<uint16_t>((start + i) ^ 0x8000u);
        }
    }
};

long firstDifference(const std::vector<uint16_t> &got, const std::vector<uint16_t> &want) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] != want[i]) return static_cast<long>(i);
    }
    return -1;
}

class ReadAndClampTest : public fake::DriverTest {};

TEST_F(ReadAndClampTest, MatchesThePlainClampOnEveryValue) {
    struct Case {
        uint16_t recordLength;
        size_t entries;
        uint16_t start;
    } cases[] = {{10, SDK_RECORD_10K, 0},      {10, SDK_RECORD_10K, 0x7F00},
                 {10, SDK_RECORD_10K, 0xFF00}, {32, SDK_RECORD_32K, 0},
                 {0, SDK_RECORD_32K, 0x7FFF},  {1, SDK_RECORD_32K, 0x00FF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.recordLength << " from " << c.start);
        fakeDriverReset();
        ValueSweep sweep{c.start};
        fakeDriverSetReadFill(&ValueSweep::fill, &sweep);
        fakeDriverSetResult(kRead, 0xBEEF);
        std::vector<uint16_t> ch1(SDK_RECORD_32K + kGuard, kUntouched), ch2 = ch1;
        std::vector<uint16_t> want1 = ch1, want2 = ch2;
        for (size_t i = 1; i < c.entries; ++i) {
            want1[i] = reference::clampCode(static_cast<uint16_t>(c.start + i));
            want2[i] = reference::clampCode(static_cast<uint16_t>((c.start + i) ^ 0x8000u));
        }
        want1[0] = want1[1];
        want2[0] = want2[1];
        AcquisitionSettings acq{0, 2, 5, 50, c.recordLength, 0};
        OffsetSettings offsets{};
        EXPECT_EQ(
            sdk::acquisition::ReadAndClamp(3, ch1.data(), ch2.data(), &acq, &offsets, 4, 5, 6),
            0xBEEF);
        EXPECT_EQ(firstDifference(ch1, want1), -1);
        EXPECT_EQ(firstDifference(ch2, want2), -1);
        EXPECT_EQ(acq.RecordLength, c.recordLength);
        fakeDriverSetReadFill(nullptr, nullptr);
    }
}

// Each kernel the CPU runs, at lengths around its block and from every start
// within a vector, must clamp exactly the entries it is given.
TEST(ClampKernels, MatchThePlainClampAtEveryLengthAndAlignment) {
    using sdk::platform::VectorUnit;
    struct Kernel {
        const char *name;
        VectorUnit kernel;
    } kernels[] = {{"baseline", VectorUnit::Baseline}, {"avx2", VectorUnit::Avx2}};
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 33, 65535};
    for (const Kernel &k : kernels) {
        if (!sdk::platform::vectorUnitAvailable(k.kernel)) {
            std::printf("clamp kernel %s: not available here\n", k.name);
            continue;
        }
        for (size_t offset = 0; offset < 16; ++offset) {
            for (size_t length : lengths) {
                SCOPED_TRACE(testing::Message()
                             << k.name << " offset " << offset << " length " << length);
                std::vector<uint16_t> codes(offset + 65536 + kGuard, kUntouched);
                for (size_t i = 0; i < length; ++i) {
                    codes[offset + i] = static_cast<uint16_t>(i * 0x9E37u + offset);
                }
                std::vector<uint16_t> want = codes;
                for (size_t i = 0; i < length; ++i)
                    want[offset + i] = reference::clampCode(want[offset + i]);
                sdk::acquisition::clampToSampleCodes(codes.data() + offset, length, k.kernel);
                ASSERT_EQ(firstDifference(codes, want), -1);
            }
        }
    }
}

} // namespace
