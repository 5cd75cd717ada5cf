// The test build's vector-unit seam: the exports dispatch to the CPU's widest
// unit, or to a narrower one a test or fuzz target asks for, so that every
// kernel runs behind the exports, not only the widest.
#pragma once

#include "platform/cpu_features.h"

namespace sdk::testing {

// Caps the unit the exports dispatch to (Avx512: no cap, the default). The
// exports then use min(cap, the CPU's widest).
void capVectorUnit(sdk::platform::VectorUnit cap);

// Restores the previous cap when it leaves scope.
class VectorUnitCap {
  public:
    explicit VectorUnitCap(sdk::platform::VectorUnit cap);
    ~VectorUnitCap();
    VectorUnitCap(const VectorUnitCap &) = delete;
    VectorUnitCap &operator=(const VectorUnitCap &) = delete;

  private:
    sdk::platform::VectorUnit previous_;
};

} // namespace sdk::testing
