// What the test program's heap has handed out and not had back, counted by the
// program itself rather than read from the allocator's statistics (glibc counts
// the blocks of its per-thread cache as in use).
//   natively        malloc, calloc, realloc, the aligned allocations and free
//                   are replaced in the program; every shared library in the
//                   process, the SDK's included, allocates through them
//   ASan, TSan      the sanitizer's allocator hooks count the same calls
//   Windows         the busy blocks of every heap of the process (the DLL has
//                   a runtime of its own, so only the heaps see its blocks)
// Under valgrind, which puts its own allocator in place of the program's, the
// counts stay at 0: valgrind checks the heap itself and skips the soak tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace heap_census {

struct InUse {
    int64_t blocks = 0;
    int64_t bytes = 0;
};

InUse now();

} // namespace heap_census
