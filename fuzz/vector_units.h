// The vector unit a target runs the library on, chosen by the input: any unit
// the CPU runs, so that every kernel is fuzzed behind the exports and not only
// the widest one, each compared with the widest unit's output.
#pragma once

#include "platform/cpu_features.h"
#include "vector_unit_cap.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace fuzz {

inline sdk::platform::VectorUnit vectorUnit(FuzzedDataProvider &in) {
    const auto widest = static_cast<uint8_t>(sdk::platform::cpuWidestVectorUnit());
    return static_cast<sdk::platform::VectorUnit>(in.ConsumeIntegralInRange<uint8_t>(0, widest));
}

// Whether a run on `unit` needs a second run on the widest unit to compare.
inline bool narrowerThanWidest(sdk::platform::VectorUnit unit) {
    return unit != sdk::platform::cpuWidestVectorUnit();
}

} // namespace fuzz
