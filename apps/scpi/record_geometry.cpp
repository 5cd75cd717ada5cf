#include "record_geometry.h"

#include "SDKVESKDLL_units.h"

namespace scpi {

AcquisitionSettings acquisitionOf(const ScopeSettings &s) {
    AcquisitionSettings acq{};
    acq.TriggerSource = static_cast<uint16_t>(s.triggerSource);
    acq.ChannelMode = 2;
    acq.TimeBase = s.timeBase;
    acq.TriggerPosition = s.triggerPosition;
    acq.RecordLength = s.recordLength;
    acq.AlternateTrigger = s.alternate ? 1 : 0;
    return acq;
}

AcquisitionSettings acquisitionOf(const HeldRecord &r) {
    AcquisitionSettings acq{};
    acq.TriggerSource = r.triggerSource;
    acq.ChannelMode = r.channelMode;
    acq.TimeBase = r.timeBase;
    acq.TriggerPosition = r.triggerPosition;
    acq.RecordLength = r.recordLength;
    return acq;
}

RecordGeometry geometryOf(const HeldRecord &record, bool raw) {
    const AcquisitionSettings acq = acquisitionOf(record);
    const uint16_t kind = raw ? SDU_RAW_RECORD : SDU_EXPANDED_RECORD;
    RecordGeometry g{sduSampleInterval(&acq, kind),
                     static_cast<double>(sduTriggerIndex(&acq, kind))};
    if (!raw && record.expandedInterval) g.interval = *record.expandedInterval;
    if (!raw && record.expandedTriggerIndex) g.triggerIndex = *record.expandedTriggerIndex;
    return g;
}

} // namespace scpi
