#include "record_volts.h"

namespace recorder {

namespace sdk = sdkveskdll;

namespace {

// The trigger sample's index and the entries' spacing of the record kept.
struct Placement {
    double interval;
    uint32_t triggerIndex;
};

Placement placement(const AcquisitionSettings &acq, RecordShape shape) {
    if (shape.softTrigger) {
        // The aligned window is shown as a 10K record: its trigger lies where
        // a 10K record's does, its entries are the expanded record's.
        AcquisitionSettings tenK = acq;
        tenK.TimeBase = 11;
        tenK.RecordLength = 10;
        return {sduSampleInterval(&acq, SDU_EXPANDED_RECORD),
                sduTriggerIndex(&tenK, SDU_RAW_RECORD)};
    }
    const uint16_t kind = shape.raw ? SDU_RAW_RECORD : SDU_EXPANDED_RECORD;
    return {sduSampleInterval(&acq, kind), sduTriggerIndex(&acq, kind)};
}

} // namespace

record::CaptureSettings captureSettings(const sdk::Settings &s, bool raw) {
    record::CaptureSettings c;
    c.timeBase = s.timeBase.index();
    c.secondsPerDivision = s.timeBase.secondsPerDivision();
    for (int ch = 0; ch < 2; ++ch) {
        const sdk::ChannelSettings &in = s.channels[ch];
        c.channels[ch].voltsPerDivision = in.range.volts();
        c.channels[ch].voltageCode = in.range.code();
        c.channels[ch].position = in.position.code();
        c.channels[ch].coupling = static_cast<uint16_t>(in.coupling);
    }
    c.triggerSource = static_cast<uint16_t>(s.trigger.source);
    c.triggerSlope = static_cast<uint16_t>(s.trigger.slope);
    c.triggerLevel = s.trigger.level;
    c.triggerPosition = s.trigger.position;
    c.recordLength = static_cast<uint16_t>(s.recordLength);
    c.interpolation = static_cast<uint16_t>(s.interpolation);
    c.rawRecords = raw;
    return c;
}

record::RecordingInfo recordingInfo(const sdk::Settings &settings, RecordShape shape, bool roll,
                                    double startTime) {
    record::RecordingInfo info;
    info.acquisition = roll ? record::Acquisition::Roll : record::Acquisition::Triggered;
    info.startTime = startTime;
    info.settings = captureSettings(settings, shape.raw);
    info.sampleInterval = roll ? settings.timeBase.secondsPerDivision() * 0.02
                               : placement(settings.toRecords().acquisition, shape).interval;
    return info;
}

void VoltTable::set(uint16_t voltageCode, uint16_t position) {
    if (voltageCode == voltage_ && position == position_) return;
    voltage_ = voltageCode;
    position_ = position;
    for (uint16_t code = 0; code < volts_.size(); ++code)
        volts_[code] = sduCodeToVolts(code, voltageCode, position);
}

void RecordVolts::toVolts(int channel, sdk::Span<const uint16_t> codes, uint16_t voltageCode,
                          uint16_t position, double *out) {
    VoltTable &table = tables_[channel];
    table.set(voltageCode, position);
    for (std::size_t i = 0; i < codes.size(); ++i)
        out[i] = table(codes[i]);
}

record::TriggeredRecord RecordVolts::convert(const sdk::Records &records,
                                             const sdk::Settings &settings, RecordShape shape,
                                             const sdk::RawRecords &raw, double captureTime,
                                             bool forced, double *volts) {
    const AcquisitionSettings &acq = records.acquisition;
    const uint16_t positions[2] = {records.offsets.Ch1Position, records.offsets.Ch2Position};
    std::size_t entries = 0;
    if (shape.raw) {
        entries = sduRecordEntries(&acq, SDU_RAW_RECORD);
        for (int c = 0; c < 2; ++c)
            toVolts(c, raw[c].first(entries), records.voltage[c], positions[c],
                    volts + c * entries);
    } else {
        frame_.process(records, settings.interpolation, shape.softTrigger, raw);
        entries = frame_.expandedEntries();
        for (int c = 0; c < 2; ++c)
            toVolts(c, frame_.expanded(c), records.voltage[c], positions[c], volts + c * entries);
    }
    const Placement p = placement(acq, shape);
    record::TriggeredRecord record;
    record.volts[0] = volts;
    record.volts[1] = volts + entries;
    record.samples = entries;
    record.sampleInterval = p.interval;
    record.triggerIndex = p.triggerIndex;
    record.captureTime = captureTime;
    record.forced = forced;
    record.settings = captureSettings(settings, shape.raw);
    return record;
}

} // namespace recorder
