// Scriptable test driver: see fake_driver.h.
#include "fake_driver.h"

#include "DSOVESKUSB_driver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

struct Script {
    std::map<uint16_t, uint16_t> results;
    std::map<uint16_t, std::deque<uint16_t>> queued;
    uint32_t captureWord = 0;
    uint32_t firstReadValue = 0;
    uint32_t secondReadValue = 0;
    std::vector<uint16_t> levelWords;
    std::vector<uint16_t> readRecord[2];
    FakeReadFill fill = nullptr;
    void *fillContext = nullptr;
    bool logging = true;
};

Script script;
std::vector<FakeCall> callLog;
FakeDeviceState device;

uint16_t resultOf(uint16_t entry) {
    auto q = script.queued.find(entry);
    if (q != script.queued.end() && !q->second.empty()) {
        uint16_t r = q->second.front();
        q->second.pop_front();
        return r;
    }
    auto r = script.results.find(entry);
    return r == script.results.end() ? 1 : r->second;
}

FakeCall &logCall(uint16_t entry, uint32_t dev, std::initializer_list<uint32_t> args) {
    // With the log off, calls from several threads (the concurrency tests)
    // share nothing here.
    static thread_local FakeCall discarded;
    FakeCall call{};
    call.entry = entry;
    call.dev = dev;
    for (uint32_t a : args)
        call.args[call.argCount++] = a;
    if (!script.logging) {
        discarded = call;
        return discarded;
    }
    callLog.push_back(call);
    return callLog.back();
}

void attachAcq(FakeCall &call, AcquisitionSettings *acq) {
    call.pointers[2] = acq;
    call.hasAcq = 1;
    call.acq = *acq;
}

void rememberAcq(const AcquisitionSettings *acq) {
    device.hasAcq = 1;
    device.acq = *acq;
}

void fillChannel(int channel, uint16_t *buffer, uint32_t entries) {
    const auto &record = script.readRecord[channel];
    std::copy_n(record.begin(), std::min<size_t>(record.size(), entries), buffer);
}

} // namespace

extern "C" {

void fakeDriverReset(void) {
    script = Script{};
    script.results[DRV_QUERY_VARIANT] = 0;
    callLog.clear();
    device = FakeDeviceState{};
}

void fakeDriverSetResult(uint16_t entry, uint16_t result) { script.results[entry] = result; }
void fakeDriverQueueResult(uint16_t entry, uint16_t result) {
    script.queued[entry].push_back(result);
}
void fakeDriverSetCaptureWord(uint32_t captureWord) { script.captureWord = captureWord; }
void fakeDriverSetReadParams(uint32_t first, uint32_t second) {
    script.firstReadValue = first;
    script.secondReadValue = second;
}
void fakeDriverSetLevelWords(const uint16_t *words, uint32_t count) {
    script.levelWords.assign(words, words + count);
}
void fakeDriverSetReadRecord(int channel, const uint16_t *data, uint32_t count) {
    if (channel == 1 || channel == 2) script.readRecord[channel - 1].assign(data, data + count);
}
void fakeDriverSetReadFill(FakeReadFill fill, void *context) {
    script.fill = fill;
    script.fillContext = context;
}
void fakeDriverSetLogging(int enabled) { script.logging = enabled != 0; }

uint32_t fakeDriverCallCount(void) { return static_cast<uint32_t>(callLog.size()); }
int fakeDriverGetCall(uint32_t index, FakeCall *call) {
    if (index >= callLog.size()) return 0;
    *call = callLog[index];
    return 1;
}
void fakeDriverGetState(FakeDeviceState *state) { *state = device; }

void fakeDriverRecordSleep(uint32_t milliseconds) { logCall(FAKE_SLEEP, 0, {milliseconds}); }

// ------------------------------------------------------------ driver entries

uint16_t SDK_CALL drvForceTrigger(uint32_t dev) {
    logCall(DRV_FORCE_TRIGGER, dev, {});
    return resultOf(DRV_FORCE_TRIGGER);
}

uint16_t SDK_CALL drvGetCaptureState(uint32_t dev, uint32_t *captureWord) {
    logCall(DRV_GET_CAPTURE_STATE, dev, {});
    *captureWord = script.captureWord;
    return resultOf(DRV_GET_CAPTURE_STATE);
}

uint16_t SDK_CALL drvSetTriggerAndSampleRate(uint32_t dev, uint16_t slope,
                                             AcquisitionSettings *acq) {
    attachAcq(logCall(DRV_SET_TRIGGER_AND_SAMPLE_RATE, dev, {slope}), acq);
    rememberAcq(acq);
    return resultOf(DRV_SET_TRIGGER_AND_SAMPLE_RATE);
}

uint16_t SDK_CALL drvSetVoltageAndCoupling(uint32_t dev, uint16_t ch1Voltage, uint16_t ch2Voltage,
                                           uint16_t ch1Coupling, uint16_t ch2Coupling,
                                           uint16_t triggerSource) {
    logCall(DRV_SET_VOLTAGE_AND_COUPLING, dev,
            {ch1Voltage, ch2Voltage, ch1Coupling, ch2Coupling, triggerSource});
    device.ch1Voltage = ch1Voltage;
    device.ch2Voltage = ch2Voltage;
    device.ch1Coupling = ch1Coupling;
    device.ch2Coupling = ch2Coupling;
    device.triggerSource = triggerSource;
    return resultOf(DRV_SET_VOLTAGE_AND_COUPLING);
}

uint16_t SDK_CALL drvSetOffset(uint32_t dev, OffsetSettings *offsets, uint16_t ch1Voltage,
                               uint16_t ch2Voltage, uint16_t triggerSource, uint32_t offsetExtra) {
    FakeCall &call =
        logCall(DRV_SET_OFFSET, dev, {ch1Voltage, ch2Voltage, triggerSource, offsetExtra});
    call.pointers[2] = offsets;
    call.hasOffsets = 1;
    call.offsets = *offsets;
    device.hasOffsets = 1;
    device.offsets = *offsets;
    return resultOf(DRV_SET_OFFSET);
}

uint16_t SDK_CALL drvCaptureStart(uint32_t dev) {
    logCall(DRV_CAPTURE_START, dev, {});
    return resultOf(DRV_CAPTURE_START);
}

uint16_t SDK_CALL drvTriggerEnabled(uint32_t dev) {
    logCall(DRV_TRIGGER_ENABLED, dev, {});
    return resultOf(DRV_TRIGGER_ENABLED);
}

uint16_t SDK_CALL drvSearchDevice(uint32_t dev) {
    logCall(DRV_SEARCH_DEVICE, dev, {});
    return resultOf(DRV_SEARCH_DEVICE);
}

uint16_t SDK_CALL drvGetChannelLevel(uint32_t dev, uint16_t *words, uint16_t count) {
    logCall(DRV_GET_CHANNEL_LEVEL, dev, {count}).pointers[0] = words;
    std::copy_n(script.levelWords.begin(), std::min<size_t>(script.levelWords.size(), count),
                words);
    return resultOf(DRV_GET_CHANNEL_LEVEL);
}

uint16_t SDK_CALL drvSetFilt(uint32_t dev, uint16_t ch1Filter, uint16_t ch2Filter,
                             uint16_t triggerFilter) {
    logCall(DRV_SET_FILT, dev, {ch1Filter, ch2Filter, triggerFilter});
    return resultOf(DRV_SET_FILT);
}

uint16_t SDK_CALL drvGetReadParams(uint32_t dev, uint32_t *first, uint32_t *second) {
    logCall(DRV_GET_READ_PARAMS, dev, {});
    *first = script.firstReadValue;
    *second = script.secondReadValue;
    return resultOf(DRV_GET_READ_PARAMS);
}

uint16_t SDK_CALL drvReadData(uint32_t dev, uint16_t *ch1, uint16_t *ch2, AcquisitionSettings *acq,
                              OffsetSettings *offsets, uint32_t captureWord, uint32_t first,
                              uint32_t second) {
    FakeCall &call = logCall(DRV_READ_DATA, dev, {captureWord, first, second});
    call.pointers[0] = ch1;
    call.pointers[1] = ch2;
    attachAcq(call, acq);
    call.hasOffsets = 1;
    call.offsets = *offsets;
    uint32_t entries = acq->RecordLength == 0 ? SDK_RECORD_10K : SDK_RECORD_32K;
    ++device.reads;
    if (script.fill) {
        script.fill(script.fillContext, &device, ch1, ch2, entries);
    } else {
        fillChannel(0, ch1, entries);
        fillChannel(1, ch2, entries);
    }
    return resultOf(DRV_READ_DATA);
}

uint16_t SDK_CALL drvSetTriggerAndSampleRateAlt(uint32_t dev, uint16_t slope,
                                                AcquisitionSettings *acq, uint16_t triggerFilter,
                                                uint16_t zero1, uint16_t zero2, uint16_t zero3,
                                                uint16_t two) {
    attachAcq(logCall(DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT, dev,
                      {slope, triggerFilter, zero1, zero2, zero3, two}),
              acq);
    rememberAcq(acq);
    return resultOf(DRV_SET_TRIGGER_AND_SAMPLE_RATE_ALT);
}

uint16_t SDK_CALL drvInitLevelRange(uint32_t dev) {
    logCall(DRV_INIT_LEVEL_RANGE, dev, {});
    return resultOf(DRV_INIT_LEVEL_RANGE);
}

uint16_t SDK_CALL drvQueryVariant(uint32_t dev) {
    logCall(DRV_QUERY_VARIANT, dev, {});
    return resultOf(DRV_QUERY_VARIANT);
}

uint16_t SDK_CALL drvForceTriggerAlt(uint32_t dev) {
    logCall(DRV_FORCE_TRIGGER_ALT, dev, {});
    return resultOf(DRV_FORCE_TRIGGER_ALT);
}

} // extern "C"
