// Device control and acquisition through a misbehaving test driver: one input
// is an application session, a sequence of exports on the same records, with
// the driver's results, capture states and read contents all from the input.
//
// After every call: nothing written outside the caller's buffers and records
// (guards), the records hold what they held except the fields the call may
// write, a read leaves sample codes with entry 0 = entry 1, RecordLength is
// the application's again, and the poll cycle's words stay in range. The
// session runs on a vector unit the input picks; each read must equal the
// widest unit's clamp of what the driver delivered.
#include "driver_script.h"
#include "fuzz_support.h"
#include "vector_units.h"

#include "acquisition/acquisition.h"
#include "acquisition/auto_poll_limit.h"

#include <cmath>
#include <cstring>

namespace {

using fuzz::CallsSince;
using fuzz::Guarded;
namespace drv = sdk::driver;

constexpr uint16_t kNotTriggered = 0, kNothingToDo = 1;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Session {
    fuzz::DriverScript driver;
    Guarded<AcquisitionSettings> acq;
    Guarded<TriggerSettings> trigger;
    Guarded<OffsetSettings> offsets;
    Guarded<RollTiming> timing;
    Guarded<uint16_t> roll[2] = {Guarded<uint16_t>(SDK_ROLL_LENGTH),
                                 Guarded<uint16_t>(SDK_ROLL_LENGTH)};
    uint32_t dev = 0;

    void checkRecordGuards() const {
        FUZZ_CHECK(acq.guardsIntact());
        FUZZ_CHECK(trigger.guardsIntact());
        FUZZ_CHECK(offsets.guardsIntact());
        FUZZ_CHECK(timing.guardsIntact());
        FUZZ_CHECK(roll[0].guardsIntact() && roll[1].guardsIntact());
    }
};

// Channel buffers exactly as long as the application's RecordLength asks.
struct ChannelBuffers {
    explicit ChannelBuffers(uint16_t recordLength, FuzzedDataProvider &in)
        : entries(drv::recordEntries(recordLength)), ch{Guarded<uint16_t>(entries),
                                                        Guarded<uint16_t>(entries)} {
        const fuzz::SampleSource before = fuzz::SampleSource::from(in);
        before.fill(ch[0].data(), entries);
        before.fill(ch[1].data(), entries);
    }
    bool guardsIntact() const { return ch[0].guardsIntact() && ch[1].guardsIntact(); }
    size_t entries;
    Guarded<uint16_t> ch[2];
};

void mutateRecords(Session &s, FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        fuzz::fillRecord(in, *s.acq);
        break;
    case 1:
        s.acq->TimeBase = fuzz::field(in, 26);
        s.acq->TriggerPosition = fuzz::field(in, 100);
        s.acq->RecordLength = in.ConsumeBool() ? 10 : fuzz::field(in, 32);
        s.acq->AlternateTrigger = fuzz::field(in, 2);
        break;
    case 2:
        fuzz::fillRecord(in, *s.trigger);
        s.trigger->TriggerSweep = fuzz::field(in, 3);
        break;
    case 3:
        fuzz::fillRecord(in, *s.offsets);
        break;
    default:
        break;
    }
}

void checkThinCall(const Session &s, const CallsSince &mark, uint16_t entry, uint16_t result) {
    const auto calls = mark.calls();
    FUZZ_CHECK(calls.size() == 1 && calls[0].entry == entry && calls[0].dev == s.dev);
    FUZZ_CHECK(result == s.driver.result(entry));
}

// The settings that go to the driver with the variant asked first.
void callVariantExport(Session &s, FuzzedDataProvider &in, bool triggerAndRate) {
    const AcquisitionSettings before = *s.acq;
    const CallsSince mark;
    const uint16_t result =
        triggerAndRate ? sdSetTriggerAndSampleRate(s.dev, in.ConsumeIntegral<uint16_t>(),
                                                   s.acq.data(), in.ConsumeIntegral<uint16_t>())
                       : sdForceTrigger(s.dev);
    const auto calls = mark.calls();
    const bool alternative = s.driver.result(DRV_QUERY_VARIANT) == 1;
    const uint16_t entry =
        triggerAndRate
            ? (alternative ? DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT : DRV_SET_TRIGGER_AND_SAMPLE_RATE)
            : (alternative ? DRV_FORCE_TRIGGER_ALT : DRV_FORCE_TRIGGER);
    FUZZ_CHECK(calls.size() == 2 && calls[0].entry == DRV_QUERY_VARIANT && calls[1].entry == entry);
    FUZZ_CHECK(result == s.driver.result(entry));
    FUZZ_CHECK(std::memcmp(s.acq.data(), &before, sizeof before) == 0);
    FUZZ_CHECK(fuzz::lengthCodesSent(calls, before.RecordLength));
}

void callChannelLevel(Session &s, FuzzedDataProvider &in) {
    const uint16_t n = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(0, 300)
                                        : in.ConsumeIntegral<uint16_t>();
    // The driver sees 2n in 16 bits; it writes at most that many words.
    const uint16_t count = static_cast<uint16_t>(2u * n);
    const fuzz::SampleSource source = fuzz::SampleSource::from(in);
    std::vector<uint16_t> words(in.ConsumeIntegralInRange<uint32_t>(0, count));
    source.fill(words.data(), words.size());
    fakeDriverSetLevelWords(words.data(), static_cast<uint32_t>(words.size()));

    Guarded<uint16_t> levels(n);
    fuzz::SampleSource::from(in).fill(levels.data(), n);
    const std::vector<uint16_t> before = levels.snapshot();
    const uint16_t result = sdGetChannelLevel(s.dev, levels.data(), n);
    FUZZ_CHECK(levels.guardsIntact());
    const bool failed = s.driver.result(DRV_GET_CHANNEL_LEVEL) == 0;
    FUZZ_CHECK(result == (failed ? 0 : 1));
    if (failed) {
        FUZZ_CHECK(levels.equals(before));
        return;
    }
    for (size_t i = 0; 2 * i + 1 < words.size(); ++i)
        FUZZ_CHECK(levels[i] == static_cast<uint16_t>((words[2 * i] << 8) + words[2 * i + 1]));
}

void callGetData(Session &s, FuzzedDataProvider &in) {
    const uint16_t state = fuzz::driverResult(in);
    fakeDriverQueueResult(DRV_GET_CAPTURE_STATE, state);
    ChannelBuffers buffers(s.acq->RecordLength, in);
    const std::vector<uint16_t> ch1Before = buffers.ch[0].snapshot();
    const std::vector<uint16_t> ch2Before = buffers.ch[1].snapshot();
    const AcquisitionSettings acqBefore = *s.acq;
    const TriggerSettings triggerBefore = *s.trigger;
    const OffsetSettings offsetsBefore = *s.offsets;
    const auto pollBefore = sdk::acquisition::pollState();

    const CallsSince mark;
    const uint16_t result =
        sdGetData(s.dev, in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                  buffers.ch[0].data(), buffers.ch[1].data(), s.acq.data(), s.trigger.data(),
                  s.offsets.data(), in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegral<uint16_t>());
    const auto calls = mark.calls();
    const auto poll = sdk::acquisition::pollState();
    FUZZ_CHECK(buffers.guardsIntact());
    s.checkRecordGuards();

    FUZZ_CHECK(poll.alternatePhase <= 1);
    FUZZ_CHECK(std::memcmp(s.trigger.data(), &triggerBefore, sizeof triggerBefore) == 0);
    FUZZ_CHECK(std::memcmp(s.offsets.data(), &offsetsBefore, sizeof offsetsBefore) == 0);
    FUZZ_CHECK(fuzz::lengthCodesSent(calls, acqBefore.RecordLength));
    // Only alternate mode writes the record, and only its trigger source and
    // channel mode.
    // The switch comes on every poll that gets past the sweep handling.
    const uint16_t sweep = triggerBefore.TriggerSweep;
    const bool pastSweep =
        state != kNothingToDo && !(state == kNotTriggered && (sweep == 0 || sweep == 2));
    AcquisitionSettings acqAfter = *s.acq;
    if (acqBefore.AlternateTrigger == 1 && pastSweep) {
        FUZZ_CHECK(acqAfter.TriggerSource <= 1);
        const uint16_t mode = acqAfter.TimeBase > 10 ? 2 : (acqAfter.TriggerSource == 0 ? 0 : 3);
        FUZZ_CHECK(acqAfter.ChannelMode == mode);
        acqAfter.TriggerSource = acqBefore.TriggerSource;
        acqAfter.ChannelMode = acqBefore.ChannelMode;
    }
    FUZZ_CHECK(std::memcmp(&acqAfter, &acqBefore, sizeof acqBefore) == 0);

    if (state == kNothingToDo) {
        FUZZ_CHECK(result == 1 && calls.size() == 1);
        FUZZ_CHECK(poll.alternatePhase == pollBefore.alternatePhase &&
                   poll.autoPollCount == pollBefore.autoPollCount);
    }
    const size_t reads = fuzz::countEntry(calls, DRV_READ_DATA);
    FUZZ_CHECK(reads <= 1);
    if (reads == 1) {
        for (int c = 0; c < 2; ++c) {
            FUZZ_CHECK(fuzz::readLeftSampleCodes(buffers.ch[c].data(), buffers.entries));
            FUZZ_CHECK(fuzz::clampedAsOnWidest(buffers.ch[c].data(), s.driver.lastRead(c)));
        }
        FUZZ_CHECK(poll.autoPollCount == 0);
        FUZZ_CHECK(result == poll.alternatePhase);
        if (acqBefore.AlternateTrigger == 1)
            FUZZ_CHECK(result == (s.acq->TriggerSource == 0 ? 1 : 0));
        FUZZ_CHECK(fuzz::countEntry(calls, FAKE_SLEEP) <= 1);
    } else {
        FUZZ_CHECK(result == 1);
        FUZZ_CHECK(buffers.ch[0].equals(ch1Before) && buffers.ch[1].equals(ch2Before));
        if (state == kNotTriggered && sweep == 0) {
            const uint16_t limit =
                sdk::acquisition::autoPollLimit(acqBefore.RecordLength, acqBefore.TimeBase);
            FUZZ_CHECK(poll.autoPollCount >= 1 && poll.autoPollCount <= limit + 1);
        } else {
            FUZZ_CHECK(poll.autoPollCount == pollBefore.autoPollCount);
        }
    }
}

void callGetScrollData(Session &s, FuzzedDataProvider &in) {
    RollTiming &t = *s.timing;
    if (in.ConsumeBool()) {
        fuzz::fillRecord(in, t);
    } else {
        t.CurrentTime += in.ConsumeFloatingPointInRange<double>(-0.01, 0.1);
        if (in.ConsumeBool()) t.DivisionTime = in.ConsumeFloatingPointInRange<double>(0, 1);
    }
    ChannelBuffers buffers(s.acq->RecordLength, in);
    const std::vector<uint16_t> ch1Before = buffers.ch[0].snapshot();
    const std::vector<uint16_t> ch2Before = buffers.ch[1].snapshot();
    const std::vector<uint16_t> rollBefore[2] = {s.roll[0].snapshot(), s.roll[1].snapshot()};
    const AcquisitionSettings acqBefore = *s.acq;
    const OffsetSettings offsets = *s.offsets;
    const RollTiming timingBefore = t;
    const auto pollBefore = sdk::acquisition::pollState();
    const uint8_t ground[2] = {in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>()};

    const CallsSince mark;
    const uint16_t result = sdGetScrollData(
        s.dev, s.acq.data(), s.offsets.data(), s.timing.data(), in.ConsumeIntegral<uint32_t>(),
        in.ConsumeIntegral<uint32_t>(), buffers.ch[0].data(), buffers.ch[1].data(),
        s.roll[0].data(), s.roll[1].data(), in.ConsumeIntegral<uint32_t>(), ground[0], ground[1]);
    const auto calls = mark.calls();
    FUZZ_CHECK(result == 1);
    FUZZ_CHECK(buffers.guardsIntact());
    s.checkRecordGuards();
    FUZZ_CHECK(std::memcmp(s.acq.data(), &acqBefore, sizeof acqBefore) == 0);
    FUZZ_CHECK(std::memcmp(s.offsets.data(), &offsets, sizeof offsets) == 0);
    const auto poll = sdk::acquisition::pollState();
    FUZZ_CHECK(poll.alternatePhase == pollBefore.alternatePhase &&
               poll.autoPollCount == pollBefore.autoPollCount);
    FUZZ_CHECK(sameBits(t.CurrentTime, timingBefore.CurrentTime) &&
               sameBits(t.DivisionTime, timingBefore.DivisionTime));
    FUZZ_CHECK(sameBits(t.Started, 1.0));

    const bool wasRunning = sameBits(timingBefore.Started, 1.0);
    const double nextStep = timingBefore.DivisionTime * 0.02 + timingBefore.LastStepTime;
    // A step unless the next step time has been reached: a NaN clock steps.
    const bool stepDue = wasRunning && !(nextStep >= timingBefore.CurrentTime);
    FUZZ_CHECK(fuzz::countEntry(calls, DRV_READ_DATA) == (stepDue ? 1u : 0u));
    if (!stepDue) {
        FUZZ_CHECK(calls.empty());
        FUZZ_CHECK(sameBits(t.LastStepTime,
                            wasRunning ? timingBefore.LastStepTime : timingBefore.CurrentTime));
        FUZZ_CHECK(buffers.ch[0].equals(ch1Before) && buffers.ch[1].equals(ch2Before));
        FUZZ_CHECK(s.roll[0].equals(rollBefore[0]) && s.roll[1].equals(rollBefore[1]));
        return;
    }
    FUZZ_CHECK(sameBits(t.LastStepTime, nextStep));
    FUZZ_CHECK(fuzz::lengthCodesSent(calls, acqBefore.RecordLength));
    const uint16_t positions[2] = {offsets.Ch1Position, offsets.Ch2Position};
    for (int c = 0; c < 2; ++c) {
        FUZZ_CHECK(fuzz::readLeftSampleCodes(buffers.ch[c].data(), buffers.entries));
        FUZZ_CHECK(fuzz::clampedAsOnWidest(buffers.ch[c].data(), s.driver.lastRead(c)));
        FUZZ_CHECK(std::equal(rollBefore[c].begin() + 1, rollBefore[c].end(), s.roll[c].data()));
        const uint16_t newest =
            ground[c] != 0 ? static_cast<uint16_t>(256 - positions[c]) : buffers.ch[c][0];
        FUZZ_CHECK(s.roll[c][SDK_ROLL_LENGTH - 1] == newest);
    }
}

void callGetDataSleep(Session &s) {
    const AcquisitionSettings before = *s.acq;
    const CallsSince mark;
    FUZZ_CHECK(sdGetDataSleep(s.acq.data()) == 1);
    const auto calls = mark.calls();
    FUZZ_CHECK(calls.size() <= 1 && fuzz::countEntry(calls, FAKE_SLEEP) == calls.size());
    FUZZ_CHECK(std::memcmp(s.acq.data(), &before, sizeof before) == 0);
}

void callThinExport(Session &s, FuzzedDataProvider &in) {
    const CallsSince mark;
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        checkThinCall(s, mark, DRV_SEARCH_DEVICE, sdSearchDevice(s.dev));
        break;
    case 1:
        checkThinCall(s, mark, DRV_INIT_LEVEL_RANGE, sdInitLevelRange(s.dev));
        break;
    case 2:
        checkThinCall(s, mark, DRV_CAPTURE_START, sdCaptureStart(s.dev));
        break;
    case 3:
        checkThinCall(s, mark, DRV_TRIGGER_ENABLED, sdTriggerEnabled(s.dev));
        break;
    case 4: {
        const TriggerSettings before = *s.trigger;
        checkThinCall(s, mark, DRV_SET_FILT, sdSetFilt(s.dev, s.trigger.data()));
        FUZZ_CHECK(std::memcmp(s.trigger.data(), &before, sizeof before) == 0);
        break;
    }
    case 5: {
        const OffsetSettings before = *s.offsets;
        checkThinCall(s, mark, DRV_SET_OFFSET,
                      sdSetOffset(s.dev, s.offsets.data(), in.ConsumeIntegral<uint16_t>(),
                                  in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                                  in.ConsumeIntegral<uint32_t>()));
        FUZZ_CHECK(std::memcmp(s.offsets.data(), &before, sizeof before) == 0);
        break;
    }
    default:
        checkThinCall(s, mark, DRV_SET_VOLTAGE_AND_COUPLING,
                      sdSetVoltageAndCoupling(
                          s.dev, in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                          in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                          in.ConsumeIntegral<uint16_t>()));
        break;
    }
    s.checkRecordGuards();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    Session s;
    s.driver.load(in);
    s.dev = in.ConsumeIntegral<uint32_t>();
    const sdk::testing::VectorUnitCap cap(fuzz::vectorUnit(in));
    fuzz::fillRecord(in, *s.acq);
    fuzz::fillRecord(in, *s.trigger);
    fuzz::fillRecord(in, *s.offsets);
    fuzz::SampleSource::from(in).fill(s.roll[0].data(), SDK_ROLL_LENGTH);
    fuzz::SampleSource::from(in).fill(s.roll[1].data(), SDK_ROLL_LENGTH);

    while (in.remaining_bytes() > 0) {
        if (in.ConsumeBool()) mutateRecords(s, in);
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) s.driver.loadReads(in);
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            callThinExport(s, in);
            break;
        case 1:
            callVariantExport(s, in, in.ConsumeBool());
            break;
        case 2:
            callChannelLevel(s, in);
            break;
        case 3:
            callGetDataSleep(s);
            break;
        case 4:
        case 5:
            callGetScrollData(s, in);
            break;
        default:
            callGetData(s, in);
            break;
        }
    }
    return 0;
}
