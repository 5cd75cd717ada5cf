#include "shown_record.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>

namespace viewer {

ShownRecord shownRecord(const Capture &c) {
    auto held = std::make_shared<scpi::HeldRecord>();
    held->timeBase = c.acq.TimeBase;
    held->triggerPosition = c.acq.TriggerPosition;
    held->recordLength = c.acq.RecordLength;
    held->triggerSource = c.acq.TriggerSource;
    held->channelMode = c.acq.ChannelMode;
    held->sequence = c.sequence;
    const uint32_t first = c.span.first;
    for (int k = 0; k < 2; ++k) {
        scpi::HeldRecord::Channel &channel = held->channel[k];
        channel.voltageCode = c.settings.channel[k].voltage;
        channel.position = c.settings.channel[k].position;
        channel.raw = c.raw[k];
        const auto to = std::min<size_t>(c.span.end, c.records[k].size());
        if (first < to)
            channel.expanded.assign(c.records[k].begin() + first, c.records[k].begin() + to);
    }
    const auto kept = static_cast<uint32_t>(
        std::min(held->channel[0].expanded.size(), held->channel[1].expanded.size()));
    const bool whole = !c.roll && c.softTriggerIndex < 0 && first == 0 &&
                       kept == sduRecordEntries(&c.acq, SDU_EXPANDED_RECORD);
    if (!whole) {
        // Placed in time as the CSV places them: from the kit's trigger
        // entry, the software trigger's, or the newest roll step.
        held->expandedInterval = c.interval;
        held->expandedTriggerIndex = c.triggerEntry - first;
    }
    // The screen's window within the entries kept.
    ShownRecord out;
    const uint32_t from = std::clamp(c.windowFirst, first, first + kept);
    const uint32_t to = std::clamp(c.windowFirst + c.windowCount, from, first + kept);
    out.first = from - first;
    out.count = to - from;
    out.held = std::move(held);
    return out;
}

} // namespace viewer
