#include "heap_census.h"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <cstdlib>
#else
#include <malloc.h>

#include <cerrno>
#endif

namespace {

std::atomic<int64_t> liveBlocks{0};
std::atomic<int64_t> liveBytes{0};

[[maybe_unused]] void counted(const volatile void *block, size_t bytes) {
    if (block == nullptr) return;
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    liveBytes.fetch_add(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

[[maybe_unused]] void uncounted(const volatile void *block, size_t bytes) {
    if (block == nullptr) return;
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    liveBytes.fetch_sub(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

} // namespace

#if defined(_WIN32)

heap_census::InUse heap_census::now() {
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(256, heaps), 256);
    InUse total;
    for (DWORD i = 0; i < count; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry)) {
            if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
            ++total.blocks;
            total.bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                              void (*)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *);
}

namespace {

void freed(const volatile void *block) { uncounted(block, __sanitizer_get_allocated_size(block)); }

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(counted, freed);

} // namespace

heap_census::InUse heap_census::now() {
    static_cast<void>(hooksInstalled);
    return {liveBlocks.load(), liveBytes.load()};
}

#else

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void *__libc_valloc(size_t);
void *__libc_pvalloc(size_t);
void __libc_free(void *);
}

namespace {

void *countedBlock(void *block) {
    if (block != nullptr) counted(block, malloc_usable_size(block));
    return block;
}

} // namespace

extern "C" {

void *malloc(size_t bytes) { return countedBlock(__libc_malloc(bytes)); }

void *calloc(size_t count, size_t bytes) { return countedBlock(__libc_calloc(count, bytes)); }

void free(void *block) {
    if (block == nullptr) return;
    uncounted(block, malloc_usable_size(block));
    __libc_free(block);
}

void *realloc(void *block, size_t bytes) {
    const size_t old = block != nullptr ? malloc_usable_size(block) : 0;
    void *moved = __libc_realloc(block, bytes);
    if (block != nullptr && (moved != nullptr || bytes == 0)) uncounted(block, old);
    return countedBlock(moved);
}

void *memalign(size_t alignment, size_t bytes) {
    return countedBlock(__libc_memalign(alignment, bytes));
}

void *aligned_alloc(size_t alignment, size_t bytes) { return memalign(alignment, bytes); }

void *valloc(size_t bytes) { return countedBlock(__libc_valloc(bytes)); }

void *pvalloc(size_t bytes) { return countedBlock(__libc_pvalloc(bytes)); }

int posix_memalign(void **block, size_t alignment, size_t bytes) {
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void *aligned = memalign(alignment, bytes);
    if (aligned == nullptr) return ENOMEM;
    *block = aligned;
    return 0;
}

} // extern "C"

heap_census::InUse heap_census::now() { return {liveBlocks.load(), liveBytes.load()}; }

#endif
