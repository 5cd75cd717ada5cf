#include "shown_record.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>

namespace viewer {
namespace {

constexpr uint16_t k10KRecord = 10;

// The entries the screen shows of a frame that is not a roll's: the window
// the display record decimates (a 10K record's after the software trigger),
// within the entries the frame kept.
void placeWindow(const Frame &f, uint32_t kept, ShownRecord &out) {
    AcquisitionSettings shown = f.acq;
    if (f.softTriggerIndex >= 0) shown.RecordLength = k10KRecord;
    uint32_t first = 0, count = 0;
    sduScreenWindow(&shown, &first, &count);
    const uint32_t from = std::clamp(first, f.firstEntry, f.firstEntry + kept);
    const uint32_t to = std::clamp(first + count, from, f.firstEntry + kept);
    out.first = from - f.firstEntry;
    out.count = to - from;
}

} // namespace

ShownRecord shownRecord(const Frame &f) {
    auto held = std::make_shared<scpi::HeldRecord>();
    held->timeBase = f.acq.TimeBase;
    held->triggerPosition = f.acq.TriggerPosition;
    held->recordLength = f.acq.RecordLength;
    held->triggerSource = f.acq.TriggerSource;
    held->channelMode = f.acq.ChannelMode;
    held->sequence = f.recordsFrame;
    for (int c = 0; c < 2; ++c) {
        scpi::HeldRecord::Channel &channel = held->channel[c];
        channel.voltageCode = f.voltage[c];
        channel.position = f.position[c];
        channel.raw = f.raw[c];
        channel.expanded = f.records[c];
    }
    const auto kept = static_cast<uint32_t>(std::min(f.records[0].size(), f.records[1].size()));
    ShownRecord out;
    if (f.rollPace > 0) {
        // Time 0 at the newest step, the whole roll on screen.
        held->expandedInterval = f.rollPace;
        held->expandedTriggerIndex = kept ? kept - 1.0 : 0.0;
        out.count = kept;
    } else {
        const double trigger = f.softTriggerIndex >= 0
                                   ? f.softTriggerIndex
                                   : double(sduTriggerIndex(&f.acq, SDU_EXPANDED_RECORD));
        const bool whole = f.softTriggerIndex < 0 && f.firstEntry == 0 &&
                           kept == sduRecordEntries(&f.acq, SDU_EXPANDED_RECORD);
        if (!whole) {
            held->expandedInterval = sduSampleInterval(&f.acq, SDU_EXPANDED_RECORD);
            held->expandedTriggerIndex = trigger - f.firstEntry;
        }
        placeWindow(f, kept, out);
    }
    out.held = std::move(held);
    return out;
}

} // namespace viewer
