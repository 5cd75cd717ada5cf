// The samples of one channel's record as the converter delivers them: the
// generator's waveform, offset and noise on the channel's range and position.
#pragma once

#include "vector_unit.h"

#include <cstdint>

namespace sim {

// What one channel's record depends on, worked out once per record.
struct ChannelSynthesis {
    // SIM_WAVE_SINE..SIM_WAVE_SAWTOOTH, or kNoPeriodicShape (DC, noise, a
    // grounded input, a code the generator does not know).
    int32_t waveform;
    double amplitude;      // volts peak to peak of the periodic shape
    double duty;           // fraction of a square's period it is high
    double offset;         // volts on every sample
    double noise;          // added noise, volts rms; none unless above 0
    double noiseWave;      // the noise generator's own, volts rms; none unless above 0
    double codesPerVolt;   // of the channel's range
    double zeroCode;       // code of 0 V at the channel's position
    double startPhase;     // phase in periods at the reference index
    double phasePerSample; // periods between two samples
    int64_t referenceIndex;
    uint64_t noiseKey; // keys of the two noise sequences (random.h)
    uint64_t waveKey;
};

constexpr int32_t kNoPeriodicShape = -1;

// Writes entries 1..entries-1 of a record (entry 0 is the record's header):
// the codes of the plain per-sample rule, worked out on the widest vector
// unit of the CPU. Sample k lies (k - referenceIndex) sample intervals after
// the reference.
void synthesize(const ChannelSynthesis &channel, uint16_t *out, uint32_t entries);

// The same on a given unit (one the CPU runs), for the tests.
void synthesizeOn(VectorUnit unit, const ChannelSynthesis &channel, uint16_t *out,
                  uint32_t entries);

} // namespace sim
