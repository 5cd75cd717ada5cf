// What the machine can do at best for the work of a hot path, the yardstick
// of the table's "x limit" column.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Moving the same bytes: the limit of the clamp, the copy, the decimation and
// the step and linear expansions, whose every entry is at least read or written.
void copyLimit(void *destination, const void *source, size_t bytes);

// The sin(x)/x kernel at its barest, on the sums it makes for one record:
// for each of `spans` raw samples from raw[first], the outputs of columns
// 1 .. gap (from firstColumn for the first span, where the expanded record's
// window begins), each the 21 products of raw[first + i - 10 .. first + i + 10]
// with one column of the coefficient table, summed tap by tap and truncated to
// 16 bits, written one after the other. No index clamps, no clipped-run test,
// no placement, no window: only the multiply-adds, the conversion and the
// store, on the widest vector unit the library's kernel may use (AVX2 where
// the CPU runs it) and in the cache-friendly order it uses. Needs
// first >= 10, first + spans + 10 <= the raw record's length, spans <= 256.
void sincMultiplyAddLimit(uint16_t *out, const uint16_t *raw, long first, long spans, int gap,
                          int firstColumn, const double (*coefficients)[5000]);

} // namespace bench
