// Where a record's entries lie in time, by the application kit's rules: the
// spacing and the trigger's entry of a held record's raw or expanded record.
#pragma once

#include "instrument.h"

#include "SDKVESKDLL.h"

#include <cstdint>

namespace scpi {

// The acquisition record the kit reads for these settings (ChannelMode 2,
// both channels captured, as the viewer applies them).
AcquisitionSettings acquisitionOf(const ScopeSettings &settings);
AcquisitionSettings acquisitionOf(const HeldRecord &record);

struct RecordGeometry {
    double interval;     // seconds between entries
    double triggerIndex; // the place of the trigger (time 0) in entries
};

// The raw record's by sduSampleInterval and sduTriggerIndex; the expanded
// record's likewise unless the record carries its own.
RecordGeometry geometryOf(const HeldRecord &record, bool raw);

} // namespace scpi
