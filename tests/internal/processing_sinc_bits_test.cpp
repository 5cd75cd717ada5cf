// The sin(x)/x table, and the codes it gives, are the same bits in every
// build: the native library, the 32-bit and the 64-bit DLL all run these
// tests against the same constants. A platform's sine differs between C
// runtimes and CPUs in the last bit of a few hundred of the table's sines;
// the records below are built so that a sum lies within a few ulps of an
// integer in a column where glibc's sine and the correctly rounded one
// differ (scripts/find_near_integer_records.cpp finds such taps), so a sine
// that is not correctly rounded there moves the code.
#include "processing/correctly_rounded_sine.h"
#include "processing/expansion_layout.h"
#include "processing_records.hpp"

#include "fake.hpp"

#include <cstring>
#include <vector>

namespace {

using processing_test::Record;
using sdk::processing::kSincHalfWidth;
using sdk::processing::kSincTaps;
using sdk::processing::VectorUnit;

// FNV-1a over bytes.
class Fnv1a {
  public:
    void add(const void *data, size_t size) {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Each ratio sdChannelDataBuffer expands by, and the hash of its table
// (rows t = -10 .. 10, columns 1 .. while u < R, each double's bytes in
// memory order), computed from the sine checked against MPFR.
struct TableCase {
    double ratio;
    uint64_t hash;
};
const TableCase kTables[] = {
    {1650, 0xf7156a0733189cc9ull},  {3320, 0x56ae2f9d9683d973ull}, {666, 0x49ec42665a8160dfull},
    {1336, 0xccc4c2ecb6ec96f6ull},  {332, 0x30e6d97507660083ull},  {166, 0xca4874a2c9a3d897ull},
    {67, 0xcaa4a672f2ea8e59ull},    {133, 0xbd772dc8b0b0cc25ull},  {33.5, 0xcccddbc895b815a2ull},
    {16.65, 0xc290bee79eeb2fc2ull}, {6.65, 0xfc0c9b5c33f4d0d3ull}, {13.32, 0xeb320e5d6ef708ebull},
    {3.33, 0x8cd4e98abc1a58dull},   {6.7, 0x361b5d3b1129088bull},  {1.67, 0xe957352524634970ull},
    {3.34, 0x41f07f8e6ff2d7f1ull},  {1.33, 0x150eac94b6463c9bull},
};

int columnEnd(double ratio) {
    int end = 1;
    while (end < ratio)
        ++end;
    return end;
}

uint64_t tableHash(double ratio) {
    sdk::processing::refreshSincTable(1.0);
    sdk::processing::refreshSincTable(ratio);
    const double(*table)[sdk::processing::kSincColumns] = sdk::processing::sincCoefficients();
    Fnv1a hash;
    for (int row = 0; row < kSincTaps; ++row)
        hash.add(&table[row][1], sizeof(double) * (columnEnd(ratio) - 1));
    sdk::processing::refreshSincTable(1.0);
    return hash.value();
}

TEST(SincTableBits, EachRatioHashesToItsConstant) {
    for (const TableCase &c : kTables)
        EXPECT_EQ(tableHash(c.ratio), c.hash)
            << "ratio " << c.ratio << " hash " << std::hex << tableHash(c.ratio);
}

// The sines of every table argument, on each vector unit the CPU runs, are
// the baseline's bits.
TEST(SincTableBits, EveryVectorUnitGivesTheSameSines) {
    std::vector<double> x;
    for (const TableCase &c : kTables) {
        for (int u = 1; u < c.ratio; ++u) {
            for (int t = -kSincHalfWidth; t <= kSincHalfWidth; ++t)
                x.push_back(3.141592653589793 * (u / c.ratio - t));
        }
    }
    const int n = static_cast<int>(x.size());
    std::vector<double> baseline(x.size());
    sdk::processing::correctlyRoundedSines(x.data(), baseline.data(), n, VectorUnit::Baseline);
    for (VectorUnit unit : {VectorUnit::Avx2, VectorUnit::Avx512}) {
        if (!sdk::processing::vectorUnitAvailable(unit)) continue;
        std::vector<double> got(x.size());
        sdk::processing::correctlyRoundedSines(x.data(), got.data(), n, unit);
        EXPECT_EQ(std::memcmp(got.data(), baseline.data(), sizeof(double) * x.size()), 0)
            << "unit " << static_cast<int>(unit);
    }
}

// A record of 128 with entries 5110..5130 holding the taps of one gap, at
// TriggerPosition 50, expanded by sin(x)/x; the entry of the near-integer sum.
struct RecordCase {
    const char *name;
    uint16_t timeBase;
    uint16_t channelMode; // 2: both channels (the dual ratio), 0: one
    uint16_t taps[kSincTaps];
    int index;
    uint16_t code;
};
const RecordCase kRecords[] = {
    {"time base 1, two channels (ratio 1336): glibc's sine gave 84, mingw's 85",
     1,
     2,
     {133, 187, 83, 89, 146, 53, 85, 204, 236, 64, 75, 191, 2, 36, 115, 46, 77, 212, 42, 171, 95},
     4829,
     85},
    {"time base 1, two channels (ratio 1336): glibc's sine gave 55, mingw's 56",
     1,
     2,
     {133, 187, 83, 89, 146, 53, 85, 204, 138, 37, 46, 230, 82, 95, 115, 46, 77, 212, 42, 171, 95},
     4829,
     56},
    {"time base 0, one channel (ratio 1650): both runtimes' sines gave 232",
     0,
     0,
     {215, 125, 199, 223, 72,  87,  101, 215, 108, 98, 243,
      16,  214, 233, 171, 163, 230, 119, 198, 22,  177},
     5320,
     233},
    {"time base 3, one channel (ratio 166): glibc's sine gave 60, mingw's 59",
     3,
     0,
     {92, 94,  100, 213, 162, 202, 136, 210, 173, 162, 43,
      77, 230, 18,  124, 21,  84,  92,  114, 83,  217},
     5327,
     59},
    {"time base 3, two channels (ratio 332): glibc's sine gave 111, mingw's 110",
     3,
     2,
     {92,  94,  100, 213, 162, 202, 136, 210, 9,  200, 124,
      127, 228, 179, 124, 21,  84,  92,  114, 83, 217},
     5022,
     110},
};

class SincRecordBits : public fake::DriverTest {};

TEST_F(SincRecordBits, NearIntegerSumsGiveTheCorrectlyRoundedCodes) {
    constexpr uint16_t kSincMode = 1;
    for (const RecordCase &c : kRecords) {
        SCOPED_TRACE(c.name);
        Record raw(10240, 128);
        std::copy(std::begin(c.taps), std::end(c.taps), raw.begin() + 5110);
        AcquisitionSettings acq{0, c.channelMode, c.timeBase, 50, 32, 0};
        Record expanded(32768);
        sdChannelDataBuffer(&acq, kSincMode, expanded.data(), raw.data());
        EXPECT_EQ(expanded[c.index], c.code);
    }
}

} // namespace
