// Autoset through a test driver whose signals answer the settings: each
// channel's span grows as its voltage code falls and its period in entries as
// the time base gets faster, so the gain and time-base stages take their
// branches; the waveform, the levels, the driver's results and how much of a
// read it delivers all come from the input, and values beyond 0..255 too.
//
// After the call: the records hold the procedure's outcome within its bounds
// (voltage codes 0..8, time-base settings 0..24, the no-signal values, the
// final offsets), fields it never writes are unchanged, no more than 46 trials
// ran, every wait is the 50 ms of a trial or an interpolation, and nothing was
// written outside the caller's records. The procedure runs on a vector unit
// the input picks and, when that is not the widest, again on the widest: the
// records and the driver calls must be the same.
#include "driver_script.h"
#include "fuzz_support.h"
#include "vector_units.h"

#include <algorithm>
#include <cmath>

namespace {

using fuzz::Guarded;
using sdk::platform::VectorUnit;
using sdk::testing::VectorUnitCap;

struct ChannelSignal {
    enum Kind : uint8_t { Square, Triangle, Flat, Words, Count } kind = Flat;
    int centre = 128;
    double spanAtCode8 = 0;   // codes peak to peak at voltage code 8
    double periodAtBase8 = 1; // entries per period at time base 8
    std::vector<uint16_t> words;

    static ChannelSignal from(FuzzedDataProvider &in) {
        ChannelSignal s;
        s.kind = static_cast<Kind>(in.ConsumeIntegralInRange<uint8_t>(0, Count - 1));
        s.centre = in.ConsumeIntegralInRange<int>(-100, 400);
        s.spanAtCode8 = in.ConsumeFloatingPointInRange<double>(0, 300);
        s.periodAtBase8 = in.ConsumeFloatingPointInRange<double>(2, 40000);
        for (size_t n = in.ConsumeIntegralInRange<size_t>(1, 32); n > 0; --n)
            s.words.push_back(in.ConsumeIntegral<uint16_t>());
        return s;
    }

    // Fills a read for the channel's voltage code and the time base sent.
    void fill(uint16_t *out, uint32_t count, uint16_t voltage, uint16_t timeBase) const {
        const double span = spanAtCode8 * std::exp2(8.0 - std::min<uint16_t>(voltage, 8));
        const double period = std::clamp(
            periodAtBase8 * std::exp2((8.0 - std::min<uint16_t>(timeBase, 24)) * 0.8), 2.0, 1e6);
        const auto whole = static_cast<uint32_t>(period);
        const int low = centre - static_cast<int>(std::min(span, 1e5) / 2);
        const int high = centre + static_cast<int>(std::min(span, 1e5) / 2);
        // One repeat of the signal, then copies of it.
        const uint32_t repeat = kind == Words  ? static_cast<uint32_t>(words.size())
                                : kind == Flat ? 1
                                               : whole;
        const uint32_t first = std::min(count, repeat);
        for (uint32_t i = 0; i < first; ++i) {
            const uint32_t phase = i % whole;
            int v = centre;
            switch (kind) {
            case Square:
                v = phase < whole / 2 ? high : low;
                break;
            case Triangle: {
                const double x = static_cast<double>(phase) / whole;
                v = low + static_cast<int>((high - low) * (x < 0.5 ? 2 * x : 2 - 2 * x));
                break;
            }
            case Words:
                v = words[i % words.size()];
                break;
            default:
                break;
            }
            out[i] = static_cast<uint16_t>(v);
        }
        fuzz::repeatPrefix(out, first, count);
    }
};

struct Instrument {
    ChannelSignal channel[2];
    uint8_t delivery = 0; // 0 whole reads, 1 none, 2 a part
    uint32_t part = 0;

    static void fill(void *context, const FakeDeviceState *state, uint16_t *ch1, uint16_t *ch2,
                     uint32_t entries) {
        const auto &self = *static_cast<const Instrument *>(context);
        const uint32_t count = self.delivery == 0   ? entries
                               : self.delivery == 1 ? 0
                                                    : std::min(entries, self.part);
        const uint16_t timeBase = state->hasAcq ? state->acq.TimeBase : 0;
        self.channel[0].fill(ch1, count, state->ch1Voltage, timeBase);
        self.channel[1].fill(ch2, count, state->ch2Voltage, timeBase);
    }
};

uint16_t enabledField(FuzzedDataProvider &in) {
    constexpr uint16_t kValues[] = {0, 1, 1, 1, 2, 0xFFFF};
    return in.PickValueInArray(kValues);
}

void checkChannel(uint16_t enabledBefore, uint16_t enabled, uint16_t voltage, uint16_t timeBase) {
    if (enabledBefore == 0) {
        FUZZ_CHECK(enabled == 0 && voltage == 6 && timeBase == 8);
        return;
    }
    FUZZ_CHECK(enabled == enabledBefore || enabled == 0);
    if (enabled == 0) {
        FUZZ_CHECK(voltage == 6 && timeBase == 12);
        return;
    }
    FUZZ_CHECK(voltage <= 8 && timeBase <= 24);
    if (enabledBefore != 1) FUZZ_CHECK(timeBase == 8);
}

// One autoset as the input describes it: the driver, the signals and the
// records, then the call on the vector unit the input picks, or on `unit`.
struct Run {
    fuzz::DriverScript driver;
    Instrument instrument;
    Guarded<AcquisitionSettings> acq;
    Guarded<AutosetSettings> settings;
    Guarded<TriggerSettings> trigger;
    Guarded<OffsetSettings> offsets;
    AcquisitionSettings acqBefore{};
    AutosetSettings before{};
    TriggerSettings triggerBefore{};
    VectorUnit unit = VectorUnit::Baseline;
    uint16_t result = 0;
    std::vector<FakeCall> calls;

    void run(const uint8_t *data, size_t size, const VectorUnit *onUnit) {
        FuzzedDataProvider in(data, size);
        driver.load(in);
        instrument.channel[0] = ChannelSignal::from(in);
        instrument.channel[1] = ChannelSignal::from(in);
        // Mostly whole reads; now and then none, or part of a record.
        instrument.delivery = in.ConsumeIntegralInRange<uint8_t>(0, 5) > 3
                                  ? in.ConsumeIntegralInRange<uint8_t>(1, 2)
                                  : 0;
        instrument.part = in.ConsumeIntegralInRange<uint32_t>(0, SDK_RECORD_32K);
        fakeDriverSetReadFill(&Instrument::fill, &instrument);

        fuzz::fillRecord(in, *acq);
        if (in.ConsumeBool()) acq->RecordLength = 10;
        fuzz::fillRecord(in, *settings);
        settings->Ch1Enabled = enabledField(in);
        settings->Ch2Enabled = enabledField(in);
        if (in.ConsumeBool()) settings->Ch1InGND = 0;
        if (in.ConsumeBool()) settings->Ch2InGND = 0;
        fuzz::fillRecord(in, *trigger);
        fuzz::fillRecord(in, *offsets);
        acqBefore = *acq;
        before = *settings;
        triggerBefore = *trigger;

        unit = fuzz::vectorUnit(in);
        const VectorUnitCap cap(onUnit ? *onUnit : unit);
        const fuzz::CallsSince mark;
        result = sdAutoset(in.ConsumeIntegral<uint32_t>(), acq.data(), settings.data(),
                           trigger.data(), offsets.data(), in.ConsumeIntegral<uint32_t>());
        calls = mark.calls();
    }
};

bool sameCall(const FakeCall &a, const FakeCall &b) {
    return a.entry == b.entry && a.argCount == b.argCount && a.dev == b.dev &&
           std::equal(a.args, a.args + a.argCount, b.args) && a.hasAcq == b.hasAcq &&
           (!a.hasAcq || std::memcmp(&a.acq, &b.acq, sizeof a.acq) == 0);
}

template <typename T> bool sameRecord(const Guarded<T> &a, const Guarded<T> &b) {
    return std::memcmp(a.data(), b.data(), sizeof(T)) == 0;
}

// The same autoset on the widest unit: the same records and the same calls.
void checkOnWidest(const uint8_t *data, size_t size, const Run &first) {
    if (!fuzz::narrowerThanWidest(first.unit)) return;
    Run wide;
    const VectorUnit widest = VectorUnit::Avx512;
    wide.run(data, size, &widest);
    FUZZ_CHECK(wide.result == first.result);
    FUZZ_CHECK(sameRecord(wide.acq, first.acq) && sameRecord(wide.settings, first.settings) &&
               sameRecord(wide.trigger, first.trigger) && sameRecord(wide.offsets, first.offsets));
    FUZZ_CHECK(std::equal(wide.calls.begin(), wide.calls.end(), first.calls.begin(),
                          first.calls.end(), sameCall));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Run r;
    r.run(data, size, nullptr);
    const Guarded<AcquisitionSettings> &acq = r.acq;
    const Guarded<AutosetSettings> &settings = r.settings;
    const Guarded<TriggerSettings> &trigger = r.trigger;
    const Guarded<OffsetSettings> &offsets = r.offsets;
    const AcquisitionSettings &acqBefore = r.acqBefore;
    const AutosetSettings &before = r.before;
    const TriggerSettings &triggerBefore = r.triggerBefore;
    const uint16_t result = r.result;
    const std::vector<FakeCall> &calls = r.calls;

    FUZZ_CHECK(result == 1);
    FUZZ_CHECK(acq.guardsIntact() && settings.guardsIntact() && trigger.guardsIntact() &&
               offsets.guardsIntact());
    const OffsetSettings finalOffsets{64, 192, 64, 192, 128};
    FUZZ_CHECK(std::memcmp(offsets.data(), &finalOffsets, sizeof finalOffsets) == 0);
    FUZZ_CHECK(std::memcmp(trigger.data(), &triggerBefore, sizeof triggerBefore) == 0);

    const AutosetSettings &after = *settings;
    FUZZ_CHECK(after.Reserved == before.Reserved && after.Ch1InGND == before.Ch1InGND &&
               after.Ch2InGND == before.Ch2InGND);
    checkChannel(before.Ch1Enabled, after.Ch1Enabled, after.Ch1Voltage, after.Ch1TimeBase);
    checkChannel(before.Ch2Enabled, after.Ch2Enabled, after.Ch2Voltage, after.Ch2TimeBase);

    FUZZ_CHECK(acq->AlternateTrigger == 0 && acq->TriggerPosition == 0 && acq->ChannelMode == 2);
    FUZZ_CHECK(acq->RecordLength == acqBefore.RecordLength);
    const bool anyStage = before.Ch1Enabled != 0 || before.Ch2Enabled != 0;
    if (anyStage) {
        FUZZ_CHECK(acq->TriggerSource <= 1 && acq->TimeBase <= 19);
    } else {
        FUZZ_CHECK(acq->TriggerSource == acqBefore.TriggerSource &&
                   acq->TimeBase == acqBefore.TimeBase);
    }

    FUZZ_CHECK(fuzz::countEntry(calls, DRV_GET_READ_PARAMS) == 1);
    FUZZ_CHECK(fuzz::countEntry(calls, DRV_READ_DATA) <= 46);
    FUZZ_CHECK(fuzz::lengthCodesSent(calls, acqBefore.RecordLength));
    for (const FakeCall &c : calls) {
        if (c.entry == FAKE_SLEEP) FUZZ_CHECK(c.args[0] == 50);
    }
    checkOnWidest(data, size, r);
    return 0;
}
