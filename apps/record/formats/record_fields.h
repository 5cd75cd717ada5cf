// The scalars that describe a record (and a recording), as one table that
// the formats with typed fields share: the HDF5 attributes and summary
// table, the NumPy structured arrays. Each field is packed little-endian,
// one after the other, in the table's order.
#pragma once

#include "recording_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

enum class FieldType : uint8_t { U8, U16, U32, F64 };

struct RecordRow {
    uint32_t index = 0; // from 0, in the order appended
    double captureTime = 0.0;
    uint8_t forced = 0;
    uint32_t samples = 0;
    double sampleInterval = 0.0;
    uint32_t triggerIndex = 0;
    // The settings, also the recording's own.
    uint16_t timeBase = 0;
    double secondsPerDivision = 0.0;
    double voltsPerDivision[2] = {0.0, 0.0};
    uint16_t voltageCode[2] = {0, 0};
    uint16_t position[2] = {0, 0};
    uint16_t coupling[2] = {0, 0};
    uint16_t triggerSource = 0;
    uint16_t triggerSlope = 0;
    double triggerLevel = 0.0;
    uint16_t triggerPosition = 0;
    uint16_t recordLength = 0;
    uint16_t interpolation = 0;
    uint8_t rawRecords = 0;
};

// What the file says of the recording as a whole; the settings follow it.
struct RecordingRow {
    double startTime = 0.0;
    double sampleInterval = 0.0;
    uint8_t roll = 0;
};

struct RowField {
    const char *name;
    FieldType type;
    size_t offset;
    bool ofEachRecord; // also an attribute of the record's own HDF5 dataset
};

struct FieldSpan {
    const RowField *fields;
    size_t count;
    const RowField *begin() const { return fields; }
    const RowField *end() const { return fields + count; }
};

// Every field of a RecordRow; settingsFields() is its tail from time_base.
// The HDF5 summary has them all; a record's dataset those ofEachRecord
// (each attribute costs a record several of the library's calls).
FieldSpan recordFields();
FieldSpan settingsFields();
FieldSpan recordingFields(); // of a RecordingRow

RecordRow rowOf(const CaptureSettings &settings);
RecordRow rowOf(const TriggeredRecord &record, uint32_t index);

size_t fieldBytes(FieldType type);
size_t packedBytes(FieldSpan fields);
void pack(FieldSpan fields, const void *row, std::vector<unsigned char> &out);

} // namespace record
