#include "record_fields.h"

#include <iterator>

namespace record {
namespace {

#define FIELD(name, type, member, each)                                                            \
    { name, FieldType::type, offsetof(RecordRow, member), each }
constexpr RowField kRecordFields[] = {
    FIELD("index", U32, index, true),
    FIELD("capture_time", F64, captureTime, true),
    FIELD("forced", U8, forced, true),
    FIELD("samples", U32, samples, true),
    FIELD("sample_interval", F64, sampleInterval, true),
    FIELD("trigger_index", U32, triggerIndex, true),
    FIELD("time_base", U16, timeBase, true),
    FIELD("seconds_per_division", F64, secondsPerDivision, true),
    FIELD("ch1_volts_per_division", F64, voltsPerDivision[0], true),
    FIELD("ch2_volts_per_division", F64, voltsPerDivision[1], true),
    FIELD("ch1_voltage_code", U16, voltageCode[0], false),
    FIELD("ch2_voltage_code", U16, voltageCode[1], false),
    FIELD("ch1_position", U16, position[0], true),
    FIELD("ch2_position", U16, position[1], true),
    FIELD("ch1_coupling", U16, coupling[0], false),
    FIELD("ch2_coupling", U16, coupling[1], false),
    FIELD("trigger_source", U16, triggerSource, false),
    FIELD("trigger_slope", U16, triggerSlope, false),
    FIELD("trigger_level", F64, triggerLevel, false),
    FIELD("trigger_position", U16, triggerPosition, false),
    FIELD("record_length", U16, recordLength, false),
    FIELD("interpolation", U16, interpolation, false),
    FIELD("raw_records", U8, rawRecords, false),
};
#undef FIELD
constexpr size_t kFirstSettingsField = 6;

constexpr RowField kRecordingFields[] = {
    {"start_time", FieldType::F64, offsetof(RecordingRow, startTime), false},
    {"sample_interval", FieldType::F64, offsetof(RecordingRow, sampleInterval), false},
    {"roll", FieldType::U8, offsetof(RecordingRow, roll), false},
};

} // namespace

FieldSpan recordFields() { return {kRecordFields, std::size(kRecordFields)}; }

FieldSpan settingsFields() {
    return {kRecordFields + kFirstSettingsField, std::size(kRecordFields) - kFirstSettingsField};
}

FieldSpan recordingFields() { return {kRecordingFields, std::size(kRecordingFields)}; }

RecordRow rowOf(const CaptureSettings &settings) {
    RecordRow row;
    row.timeBase = settings.timeBase;
    row.secondsPerDivision = settings.secondsPerDivision;
    for (int c = 0; c < 2; ++c) {
        row.voltsPerDivision[c] = settings.channels[c].voltsPerDivision;
        row.voltageCode[c] = settings.channels[c].voltageCode;
        row.position[c] = settings.channels[c].position;
        row.coupling[c] = settings.channels[c].coupling;
    }
    row.triggerSource = settings.triggerSource;
    row.triggerSlope = settings.triggerSlope;
    row.triggerLevel = settings.triggerLevel;
    row.triggerPosition = settings.triggerPosition;
    row.recordLength = settings.recordLength;
    row.interpolation = settings.interpolation;
    row.rawRecords = settings.rawRecords ? 1 : 0;
    return row;
}

RecordRow rowOf(const TriggeredRecord &record, uint32_t index) {
    RecordRow row = rowOf(record.settings);
    row.index = index;
    row.captureTime = record.captureTime;
    row.forced = record.forced ? 1 : 0;
    row.samples = static_cast<uint32_t>(record.samples);
    row.sampleInterval = record.sampleInterval;
    row.triggerIndex = record.triggerIndex;
    return row;
}

size_t fieldBytes(FieldType type) {
    switch (type) {
    case FieldType::U8:
        return 1;
    case FieldType::U16:
        return 2;
    case FieldType::U32:
        return 4;
    case FieldType::F64:
        return 8;
    }
    return 0;
}

size_t packedBytes(FieldSpan fields) {
    size_t bytes = 0;
    for (const RowField &field : fields)
        bytes += fieldBytes(field.type);
    return bytes;
}

void pack(FieldSpan fields, const void *row, std::vector<unsigned char> &out) {
    // The formats are little-endian, as every host this builds for.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a little-endian host");
    const auto *base = static_cast<const unsigned char *>(row);
    for (const RowField &field : fields)
        out.insert(out.end(), base + field.offset, base + field.offset + fieldBytes(field.type));
}

} // namespace record
