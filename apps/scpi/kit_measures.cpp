// The default measures: the application kit's on the entries of the held
// expanded record that the screen shows.
#include "kit_measures.h"

#include "record_geometry.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>

namespace scpi {

Measures kitMeasures(const uint16_t *codes, uint32_t count, double interval, uint16_t voltageCode,
                     uint16_t position) {
    Measures m;
    SduWaveformMeasures kit{};
    kit.Size = sizeof kit;
    if (!sduMeasureWaveform(codes, count, interval, voltageCode, position, &kit)) return m;
    // The kit's fields are NaN exactly where its flags say a measure is missing.
    m.frequency = kit.Frequency;
    m.period = kit.Period;
    if (kit.Flags & (SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH)) return m;
    m.peakToPeak = kit.PeakToPeak;
    m.amplitude = kit.Amplitude;
    m.maximum = kit.Maximum;
    m.minimum = kit.Minimum;
    m.average = kit.Mean;
    m.rms = kit.Rms;
    m.dutyCycle = kit.DutyCycle;
    m.positiveWidth = kit.PositiveWidth;
    m.negativeWidth = kit.NegativeWidth;
    m.riseTime = kit.RiseTime;
    m.fallTime = kit.FallTime;
    m.overshoot = kit.Overshoot;
    return m;
}

Measures Instrument::measure(int channel) const {
    const std::shared_ptr<const HeldRecord> held = heldRecord();
    if (!held || channel < 0 || channel > 1) return {};
    const HeldRecord::Channel &c = held->channel[channel];
    const AcquisitionSettings acq = acquisitionOf(*held);
    uint32_t first = 0, count = static_cast<uint32_t>(c.expanded.size());
    if (!held->expandedTriggerIndex) sduScreenWindow(&acq, &first, &count);
    if (first >= c.expanded.size()) return {};
    count = std::min<uint32_t>(count, static_cast<uint32_t>(c.expanded.size()) - first);
    return kitMeasures(c.expanded.data() + first, count, geometryOf(*held, false).interval,
                       c.voltageCode, c.position);
}

} // namespace scpi
