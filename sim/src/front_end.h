// The simulated front end and sampler: what the range, time-base and record
// codes the driver receives mean physically.
#pragma once

#include <cstdint>

namespace sim {

constexpr int kCodesPerDivision = 32;
// Saturation of the simulated converter: an overdriven front end leaves the
// screen's 0..255 but not this range.
constexpr int kLowestCode = -256;
constexpr int kHighestCode = 511;

enum Coupling : uint16_t { CouplingAC = 0, CouplingDC = 1, CouplingGround = 2 };

// Volts per division of a voltage-range code (codes above 8 act as 8).
double voltsPerDivision(uint16_t voltageCode);

// Seconds per division of a time base (above 24: as 24).
double secondsPerDivision(uint16_t timeBase);

// Samples per channel a read delivers for a record-length code.
constexpr uint32_t recordEntries(uint16_t lengthCode) { return lengthCode == 0 ? 10240 : 32768; }

// What a capture's timing depends on, as the driver received it.
struct SamplingSettings {
    uint16_t timeBase;
    uint16_t triggerPosition;
    uint16_t lengthCode;
    uint16_t channelMode;
    uint16_t triggerSource;
};

// Seconds between two raw samples.
double sampleInterval(const SamplingSettings &s);

// Index of the trigger sample in a record of the settings' length.
uint32_t triggerIndex(const SamplingSettings &s);

} // namespace sim
