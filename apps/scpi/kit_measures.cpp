// The default measures: the application kit's on the entries of the held
// expanded record that the screen shows.
#include "instrument.h"
#include "record_geometry.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>

namespace scpi {

Measures Instrument::measure(int channel) const {
    Measures m;
    const std::shared_ptr<const HeldRecord> held = heldRecord();
    if (!held || channel < 0 || channel > 1) return m;
    const HeldRecord::Channel &c = held->channel[channel];
    const AcquisitionSettings acq = acquisitionOf(*held);
    uint32_t first = 0, count = static_cast<uint32_t>(c.expanded.size());
    if (!held->expandedTriggerIndex) sduScreenWindow(&acq, &first, &count);
    if (first >= c.expanded.size()) return m;
    count = std::min<uint32_t>(count, static_cast<uint32_t>(c.expanded.size()) - first);
    const double interval = geometryOf(*held, false).interval;
    SduMeasures kit{};
    if (!sduMeasure(c.expanded.data() + first, count, interval, c.voltageCode, c.position, &kit))
        return m;
    if (kit.Frequency > 0) {
        m.frequency = kit.Frequency;
        m.period = kit.Period;
    }
    // A clipped record hides where the signal went: its levels are not known.
    if (kit.ClippedLow || kit.ClippedHigh) return m;
    m.peakToPeak = kit.PeakToPeak;
    m.maximum = kit.Maximum;
    m.minimum = kit.Minimum;
    m.average = kit.Mean;
    m.rms = kit.Rms;
    return m;
}

} // namespace scpi
