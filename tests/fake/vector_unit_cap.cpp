#include "vector_unit_cap.h"

#include <atomic>

namespace sdk::testing {
namespace {

using sdk::platform::VectorUnit;

std::atomic<VectorUnit> gCap{VectorUnit::Avx512};

} // namespace

void capVectorUnit(VectorUnit cap) { gCap.store(cap); }

VectorUnitCap::VectorUnitCap(VectorUnit cap) : previous_(gCap.exchange(cap)) {}

VectorUnitCap::~VectorUnitCap() { gCap.store(previous_); }

} // namespace sdk::testing

namespace sdk::platform {

VectorUnit widestVectorUnit() {
    const VectorUnit cpu = cpuWidestVectorUnit();
    const VectorUnit cap = sdk::testing::gCap.load();
    return cap < cpu ? cap : cpu;
}

} // namespace sdk::platform
