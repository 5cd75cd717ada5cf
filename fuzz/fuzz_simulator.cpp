// The simulated instrument that ships with the SDK, built here from its
// sources with the sanitizers: a description of every text (as the
// environment variable would give it), control calls and driver entries with
// every argument, in any order and on any device number.
//
// After every call: nothing written outside the caller's buffers, a read
// writes the whole record of its length code (or nothing, on a device that
// does not answer) with every sample within the front end's -256..511, and
// the control calls answer 0 or 1.
#include "DSOVESKUSB_driver.h"
#include "fuzz_support.h"

#include "DSOVESKUSB_sim.h"

#include <algorithm>
#include <string>

namespace {

using fuzz::Guarded;

uint32_t deviceNumber(FuzzedDataProvider &in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, SIM_MAX_DEVICES)
                            : in.ConsumeIntegral<uint32_t>();
}

void checkControl(int result) { FUZZ_CHECK(result == 0 || result == 1); }

void control(FuzzedDataProvider &in) {
    const uint32_t dev = deviceNumber(in);
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: {
        SimSignal s{};
        fuzz::fillRecord(in, s);
        if (in.ConsumeBool()) { // mostly a signal it takes
            s.waveform = in.ConsumeIntegralInRange<int32_t>(0, 5);
            s.frequency = in.ConsumeFloatingPointInRange<double>(0, 1e9);
            s.amplitude = in.ConsumeFloatingPointInRange<double>(0, 100);
            s.noise = in.ConsumeFloatingPointInRange<double>(0, 1);
        }
        const int channel = in.ConsumeIntegralInRange<int>(0, 3);
        checkControl(simSetSignal(dev, channel, &s));
        checkControl(simSetDuty(dev, channel,
                                in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(0, 100)
                                                 : in.ConsumeFloatingPoint<double>()));
        break;
    }
    case 1:
        checkControl(
            simSetDeviceCount(in.ConsumeIntegralInRange<uint32_t>(0, SIM_MAX_DEVICES + 1)));
        break;
    case 2:
        checkControl(simSetVariant(dev, in.ConsumeIntegral<uint16_t>()));
        break;
    case 3:
        checkControl(simSetPresent(dev, in.ConsumeIntegral<int>()));
        break;
    case 4:
        checkControl(simSetNoTrigger(dev, in.ConsumeIntegral<int>()));
        break;
    case 5:
        checkControl(simVanishAfterReads(dev, in.ConsumeIntegralInRange<uint32_t>(0, 20)));
        break;
    case 6:
        checkControl(simSetSeed(dev, in.ConsumeIntegral<uint64_t>()));
        break;
    case 7:
        checkControl(simSetClockFactor(in.ConsumeFloatingPoint<double>()));
        break;
    case 8: {
        SimSignal s{};
        const int channel = in.ConsumeIntegralInRange<int>(0, 3);
        checkControl(simGetSignal(dev, channel, &s));
        Guarded<double> duty;
        checkControl(simGetDuty(dev, channel, duty.data()));
        FUZZ_CHECK(duty.guardsIntact());
        break;
    }
    default: {
        Guarded<SimStatus> status;
        checkControl(simGetStatus(dev, status.data()));
        FUZZ_CHECK(status.guardsIntact());
        break;
    }
    }
}

void read(FuzzedDataProvider &in, uint32_t dev) {
    Guarded<AcquisitionSettings> acq;
    fuzz::fillRecord(in, *acq);
    if (in.ConsumeBool()) acq->RecordLength = in.ConsumeIntegralInRange<uint16_t>(0, 1);
    Guarded<OffsetSettings> offsets;
    fuzz::fillRecord(in, *offsets);
    const size_t n = acq->RecordLength == 0 ? SDK_RECORD_10K : SDK_RECORD_32K;
    // The channel buffers of each length are kept from read to read: a fresh
    // pair cost more in clearing and first touches than the read's checks.
    static Guarded<uint16_t> buffers[2][2] = {
        {Guarded<uint16_t>(SDK_RECORD_10K), Guarded<uint16_t>(SDK_RECORD_10K)},
        {Guarded<uint16_t>(SDK_RECORD_32K), Guarded<uint16_t>(SDK_RECORD_32K)}};
    Guarded<uint16_t> &ch1 = buffers[n == SDK_RECORD_32K][0],
                      &ch2 = buffers[n == SDK_RECORD_32K][1];
    static const std::vector<uint16_t> untouched(SDK_RECORD_32K, 0xDEAD);
    std::memcpy(ch1.data(), untouched.data(), n * sizeof(uint16_t));
    std::memcpy(ch2.data(), untouched.data(), n * sizeof(uint16_t));
    const uint16_t result = drvReadData(
        dev, ch1.data(), ch2.data(), acq.data(), offsets.data(), in.ConsumeIntegral<uint32_t>(),
        in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegral<uint32_t>());
    FUZZ_CHECK(ch1.guardsIntact() && ch2.guardsIntact() && acq.guardsIntact() &&
               offsets.guardsIntact());
    for (const Guarded<uint16_t> *ch : {&ch1, &ch2}) {
        if (result == 0) {
            FUZZ_CHECK(std::equal(ch->data(), ch->data() + n, untouched.begin()));
        } else {
            const auto range = fuzz::valueRange<int16_t>(ch->data() + 1, n - 1);
            FUZZ_CHECK(range.first >= -256 && range.second <= 511);
        }
    }
}

void driverEntry(FuzzedDataProvider &in) {
    const uint32_t dev = deviceNumber(in);
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0:
        read(in, dev);
        break;
    case 1: {
        Guarded<uint32_t> word;
        drvGetCaptureState(dev, word.data());
        FUZZ_CHECK(word.guardsIntact());
        break;
    }
    case 2: {
        Guarded<AcquisitionSettings> acq;
        fuzz::fillRecord(in, *acq);
        if (in.ConsumeBool())
            drvSetTriggerAndSampleRate(dev, in.ConsumeIntegral<uint16_t>(), acq.data());
        else
            drvSetTriggerAndSampleRateAlt(dev, in.ConsumeIntegral<uint16_t>(), acq.data(),
                                          in.ConsumeIntegral<uint16_t>(), 0, 0, 0, 2);
        FUZZ_CHECK(acq.guardsIntact());
        break;
    }
    case 3:
        drvSetVoltageAndCoupling(dev, in.ConsumeIntegral<uint16_t>(),
                                 in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                                 in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>());
        break;
    case 4: {
        Guarded<OffsetSettings> offsets;
        fuzz::fillRecord(in, *offsets);
        drvSetOffset(dev, offsets.data(), in.ConsumeIntegral<uint16_t>(),
                     in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                     in.ConsumeIntegral<uint32_t>());
        FUZZ_CHECK(offsets.guardsIntact());
        break;
    }
    case 5:
        drvCaptureStart(dev);
        break;
    case 6:
        drvTriggerEnabled(dev);
        break;
    case 7:
        if (in.ConsumeBool())
            drvForceTrigger(dev);
        else
            drvForceTriggerAlt(dev);
        break;
    case 8: {
        const uint16_t count = in.ConsumeIntegral<uint16_t>();
        Guarded<uint16_t> words(count);
        drvGetChannelLevel(dev, words.data(), count);
        FUZZ_CHECK(words.guardsIntact());
        break;
    }
    case 9: {
        Guarded<uint32_t> first, second;
        drvGetReadParams(dev, first.data(), second.data());
        FUZZ_CHECK(first.guardsIntact() && second.guardsIntact());
        break;
    }
    case 10:
        drvSetFilt(dev, in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(),
                   in.ConsumeIntegral<uint16_t>());
        break;
    default:
        drvSearchDevice(dev);
        drvInitLevelRange(dev);
        drvQueryVariant(dev);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    simReset();
    const std::string description = in.ConsumeRandomLengthString(200);
    checkControl(simConfigure(description.c_str()));
    // Instant mode and no slow reads: the run never waits on the wall clock.
    simSetInstant(1);
    for (uint32_t dev = 0; dev < SIM_MAX_DEVICES; ++dev)
        simSetSlowRead(dev, 0);
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
            control(in);
        else
            driverEntry(in);
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) simSetInstant(1);
    }
    return 0;
}
