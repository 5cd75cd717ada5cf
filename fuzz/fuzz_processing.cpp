// Waveform processing on records and settings of every value: expansion (and
// the interpolation beneath it at any ratio), the ground fill, decimation and
// the software trigger. Buffers are exactly as long as each export's contract
// says, between guards.
//
// After every call: the input record is unchanged where the export only reads
// it, nothing outside the documented length is touched, and the outputs keep
// their bounds: step and linear expansions stay within the raw codes (or 0
// where no sample lands), entry 0 repeats entry 1, a display pair comes from
// the record's codes, and a trigger window is the record cut at the index
// returned, which is the first that qualifies. Each call runs on a vector unit
// the input picks; expansion and decimation are then repeated on the widest
// unit and must give the same record (the trigger search is checked against
// a plain scan on every unit).
#include "fuzz_support.h"
#include "vector_units.h"

#include "fake_driver.h"
#include "processing/processing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using fuzz::Guarded;
using sdk::platform::VectorUnit;
using sdk::testing::VectorUnitCap;

// Repeats `call` (writing n entries to its argument) on the widest unit when
// `unit` is narrower; the outputs must equal `out`.
template <typename Call>
void checkOnWidest(VectorUnit unit, const uint16_t *out, size_t n, Call call) {
    if (!fuzz::narrowerThanWidest(unit)) return;
    const VectorUnitCap widest(VectorUnit::Avx512);
    std::vector<uint16_t> wide(n);
    call(wide.data());
    FUZZ_CHECK(std::equal(wide.begin(), wide.end(), out));
}

constexpr size_t k10K = SDK_RECORD_10K, k32K = SDK_RECORD_32K;

// 0 (where the kernel places nothing) or a code between the extremes of the
// raw record, as the step and linear kernels produce.
bool withinRawCodes(const uint16_t *out, size_t n, const uint16_t *raw) {
    const auto codes = fuzz::valueRange<uint16_t>(raw, k10K);
    uint16_t leastPlaced = 0xFFFF, greatest = 0; // the least ignores the 0s
    for (size_t i = 0; i < n; ++i) {
        const uint16_t v = out[i];
        const uint16_t placed = v == 0 ? uint16_t{0xFFFF} : v;
        leastPlaced = placed < leastPlaced ? placed : leastPlaced;
        greatest = v > greatest ? v : greatest;
    }
    return greatest == 0 || (leastPlaced >= codes.first && greatest <= codes.second);
}

AcquisitionSettings settingsFrom(FuzzedDataProvider &in) {
    AcquisitionSettings acq{};
    acq.TriggerSource = fuzz::field(in, 3);
    acq.ChannelMode = fuzz::field(in, 3);
    acq.TimeBase = fuzz::field(in, 12);
    acq.TriggerPosition = fuzz::field(in, 100);
    acq.RecordLength = in.ConsumeBool() ? 10 : fuzz::field(in, 32);
    acq.AlternateTrigger = in.ConsumeIntegral<uint16_t>();
    return acq;
}

size_t expandedLength(const AcquisitionSettings &acq) {
    if (acq.TimeBase <= 4) return k32K;
    if (acq.TimeBase <= 10) return k10K;
    return acq.RecordLength == 10 ? k10K : k32K;
}

size_t rawLength(const AcquisitionSettings &acq) {
    return acq.TimeBase <= 10 ? k10K : expandedLength(acq);
}

void checkExpansion(uint16_t kernel, const uint16_t *expanded, size_t n, const uint16_t *raw) {
    FUZZ_CHECK(expanded[0] == expanded[1]);
    if (kernel == 0 || kernel == 2) FUZZ_CHECK(withinRawCodes(expanded, n, raw));
}

void callChannelDataBuffer(FuzzedDataProvider &in) {
    Guarded<AcquisitionSettings> acq;
    *acq = settingsFrom(in);
    const uint16_t mode = fuzz::field(in, 3);
    const size_t rawN = rawLength(*acq), outN = expandedLength(*acq);
    Guarded<uint16_t> raw(rawN), expanded(outN);
    fuzz::SampleSource::from(in).fill(raw.data(), rawN);
    const std::vector<uint16_t> rawBefore = raw.snapshot();
    const AcquisitionSettings acqBefore = *acq;
    const VectorUnit unit = fuzz::vectorUnit(in);
    const VectorUnitCap cap(unit);

    const uint16_t result = sdChannelDataBuffer(acq.data(), mode, expanded.data(), raw.data());
    FUZZ_CHECK(raw.guardsIntact() && expanded.guardsIntact() && acq.guardsIntact());
    FUZZ_CHECK(raw.equals(rawBefore));
    FUZZ_CHECK(std::memcmp(acq.data(), &acqBefore, sizeof acqBefore) == 0);
    const uint16_t timeBase = acqBefore.TimeBase;
    if (timeBase > 10) {
        FUZZ_CHECK(result == 1);
        FUZZ_CHECK(std::equal(rawBefore.begin(), rawBefore.end(), expanded.data()));
    } else {
        FUZZ_CHECK(result == timeBase);
        checkExpansion(timeBase <= 3 ? mode : 2, expanded.data(), outN, raw.data());
    }
    checkOnWidest(unit, expanded.data(), outN,
                  [&](uint16_t *wide) { sdChannelDataBuffer(acq.data(), mode, wide, raw.data()); });

    // The same record expanded in place: one buffer long enough for both.
    if (!in.ConsumeBool()) return;
    Guarded<uint16_t> shared(std::max(rawN, outN));
    std::copy(rawBefore.begin(), rawBefore.end(), shared.data());
    fuzz::SampleSource::from(in).fill(shared.data() + rawN, shared.size() - rawN);
    FUZZ_CHECK(sdChannelDataBuffer(acq.data(), mode, shared.data(), shared.data()) == result);
    FUZZ_CHECK(shared.guardsIntact());
    FUZZ_CHECK(std::equal(expanded.data(), expanded.data() + outN, shared.data()));
}

// The interpolation itself at ratios the time-base table never uses.
void callInterpolateRecord(FuzzedDataProvider &in) {
    Guarded<AcquisitionSettings> acq;
    *acq = settingsFrom(in);
    const uint16_t mode = fuzz::field(in, 3);
    const double ratio = in.ConsumeFloatingPointInRange<double>(0.125, 5000.0);
    const size_t outN = acq->TimeBase <= 4 ? k32K : k10K;
    Guarded<uint16_t> raw(k10K), expanded(outN);
    fuzz::SampleSource::from(in).fill(raw.data(), k10K);
    const std::vector<uint16_t> rawBefore = raw.snapshot();
    const VectorUnit unit = fuzz::vectorUnit(in);

    FUZZ_CHECK(sdk::processing::InterpolateRecord(mode, ratio, expanded.data(), raw.data(),
                                                  acq.data(), unit) == 1);
    FUZZ_CHECK(raw.guardsIntact() && expanded.guardsIntact() && acq.guardsIntact());
    FUZZ_CHECK(raw.equals(rawBefore));
    checkExpansion(mode, expanded.data(), outN, raw.data());
    checkOnWidest(unit, expanded.data(), outN, [&](uint16_t *wide) {
        sdk::processing::InterpolateRecord(mode, ratio, wide, raw.data(), acq.data());
    });
}

void callChannelInGND(FuzzedDataProvider &in) {
    Guarded<uint16_t> buffer(SDK_GROUND_FILL_LENGTH);
    const uint16_t level = fuzz::field(in, 255);
    FUZZ_CHECK(sdChannelInGND(level, buffer.data()) == 1);
    FUZZ_CHECK(buffer.guardsIntact());
    const auto code = static_cast<uint16_t>(255 - level);
    FUZZ_CHECK(std::all_of(buffer.data(), buffer.data() + buffer.size(),
                           [code](uint16_t v) { return v == code; }));
}

void callGetDisplayData(FuzzedDataProvider &in) {
    Guarded<AcquisitionSettings> acq;
    *acq = settingsFrom(in);
    if (in.ConsumeBool()) acq->TimeBase = fuzz::field(in, 26);
    const size_t n = acq->RecordLength == 10 ? k10K : k32K;
    Guarded<uint16_t> record(n), display(SDK_DISPLAY_LENGTH);
    fuzz::SampleSource::from(in).fill(record.data(), n);
    const std::vector<uint16_t> before = record.snapshot();
    const VectorUnit unit = fuzz::vectorUnit(in);
    const VectorUnitCap cap(unit);

    FUZZ_CHECK(sdGetDisplayData(acq.data(), display.data(), record.data()) == 1);
    FUZZ_CHECK(record.guardsIntact() && display.guardsIntact() && acq.guardsIntact());
    FUZZ_CHECK(record.equals(before));
    const auto codes = fuzz::valueRange<uint16_t>(before.data(), n);
    const auto shown = fuzz::valueRange<uint16_t>(display.data(), SDK_DISPLAY_LENGTH);
    FUZZ_CHECK(shown.first >= codes.first && shown.second <= codes.second);
    checkOnWidest(unit, display.data(), SDK_DISPLAY_LENGTH,
                  [&](uint16_t *wide) { sdGetDisplayData(acq.data(), wide, record.data()); });
}

int preTriggerCount(uint16_t percent) {
    return std::min(static_cast<int>(percent * 102.4), static_cast<int>(k10K) - 1);
}

bool qualifies(const std::vector<uint16_t> &r, int i, uint16_t level, bool rising) {
    if (std::abs(static_cast<int>(r[i]) - static_cast<int>(level)) >= 10) return false;
    const uint16_t before = r[i - 40], after = r[i + 40];
    return rising ? (before < level && after > level) : (before > level && after < level);
}

// The window of 10240 entries cut at trigger index t with p entries before it;
// entries without a source in the record are 0.
bool isWindow(const uint16_t *record, const std::vector<uint16_t> &before, long t, long p) {
    const long window = static_cast<long>(k10K), length = static_cast<long>(k32K);
    // Window entry m comes from record entry t - p + m.
    const long start = t - p;
    const long lead = std::clamp(-start, 0L, window);
    const long end = std::clamp(length - start, lead, window);
    const bool zeros = fuzz::valueRange<uint16_t>(record, lead).second == 0 &&
                       fuzz::valueRange<uint16_t>(record + end, window - end).second == 0;
    return zeros && std::equal(record + lead, record + end, before.begin() + (start + lead)) &&
           std::equal(before.begin() + k10K, before.end(), record + k10K);
}

void callSoftFindTriggerPoint(FuzzedDataProvider &in) {
    Guarded<uint16_t> record(k32K);
    fuzz::SampleSource::from(in).fill(record.data(), k32K);
    const std::vector<uint16_t> before = record.snapshot();
    const uint16_t percent = fuzz::field(in, 100);
    const uint16_t level = fuzz::field(in, 255), slope = fuzz::field(in, 1);
    const VectorUnitCap cap(fuzz::vectorUnit(in));

    const uint16_t found = sdSoftFindTriggerPoint(percent, in.ConsumeIntegral<uint16_t>(), level,
                                                  slope, record.data());
    FUZZ_CHECK(record.guardsIntact());
    const int p = preTriggerCount(percent);
    const auto l = static_cast<uint16_t>(255 - level);
    const int first = std::max(p, 40);
    const int end = p + (static_cast<int>(k10K) - p >= 40 ? 22528 : 22488);
    int expected = p;
    for (int i = first; i < end; ++i) {
        if (qualifies(before, i, l, slope == 0)) {
            expected = i;
            break;
        }
    }
    FUZZ_CHECK(found == expected);
    FUZZ_CHECK(isWindow(record.data(), before, found, p));
}

void callSoftFindTriggerPointCopy(FuzzedDataProvider &in) {
    Guarded<uint16_t> record(k32K);
    fuzz::SampleSource::from(in).fill(record.data(), k32K);
    const std::vector<uint16_t> before = record.snapshot();
    const uint16_t percent = fuzz::field(in, 100);
    const uint16_t index = in.ConsumeIntegral<uint16_t>();
    FUZZ_CHECK(sdSoftFindTriggerPointCopy(percent, index, record.data()) == 1);
    FUZZ_CHECK(record.guardsIntact());
    FUZZ_CHECK(isWindow(record.data(), before, index, preTriggerCount(percent)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    fakeDriverReset(); // the 50 ms sleeps of the interpolation are logged there
    fakeDriverSetLogging(0);
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
    case 1:
        callChannelDataBuffer(in);
        break;
    case 2:
        callInterpolateRecord(in);
        break;
    case 3:
        callChannelInGND(in);
        break;
    case 4:
        callGetDisplayData(in);
        break;
    case 5:
        callSoftFindTriggerPoint(in);
        break;
    default:
        callSoftFindTriggerPointCopy(in);
        break;
    }
    return 0;
}
