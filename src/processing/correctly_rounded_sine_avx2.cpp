// The fast path of the correctly rounded sine four arguments at a time. The
// build compiles this file alone with AVX2 (never with FMA); it is called only
// where the CPU runs AVX2, and gives the same bits as the baseline.
#include "processing/sine_fast_path.h"

namespace sdk::processing {

#if SDK_X86_VECTOR_UNITS
int correctlyRoundedSinesAvx2(const double *x, double *out, int n) {
    return sinesByLanes<Lanes4>(x, out, n);
}
#endif

} // namespace sdk::processing
