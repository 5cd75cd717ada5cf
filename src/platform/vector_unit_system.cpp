// The shipped library's vector unit: whatever the CPU runs.
#include "platform/cpu_features.h"

namespace sdk::platform {

VectorUnit widestVectorUnit() { return cpuWidestVectorUnit(); }

} // namespace sdk::platform
