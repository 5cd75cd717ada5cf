// What every fuzz target shares: buffers with guard regions, invariant checks
// that abort (libFuzzer then keeps the input), and a reader of the input. The
// targets build with libFuzzer (fuzz preset) and without it, replaying the
// corpora through fuzz/replay_main.cpp (the tests, natively and on Windows).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

// The guards are poisoned where ASan runs (the libFuzzer and the native
// replay builds); elsewhere, as in the Windows replay build, their pattern is
// checked after each call.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char *file, int line, const char *what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

// An invariant of the library: the input that breaks it is a finding.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) ::fuzz::fail(__FILE__, __LINE__, #condition);                            \
    } while (0)

// `count` objects of T, sized exactly as the caller's contract says, between
// two guard regions. The guards are poisoned, so ASan stops at the first read
// or write into them, and hold a pattern that guardsIntact() checks after the
// call, which also catches a stray write in a build without ASan.
template <typename T> class Guarded {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    static constexpr size_t kGuardBytes = 64;
    static constexpr unsigned char kPattern = 0xA5;

    explicit Guarded(size_t count = 1)
        : count_(count), bytes_(2 * kGuardBytes + count * sizeof(T)),
          storage_(new unsigned char[bytes_]) {
        // Guards of the pattern around value-initialised (all-zero) objects.
        std::memset(storage_.get(), kPattern, kGuardBytes);
        std::memset(storage_.get() + kGuardBytes, 0, count * sizeof(T));
        std::memset(storage_.get() + kGuardBytes + count * sizeof(T), kPattern, kGuardBytes);
        poison(true);
    }
    ~Guarded() { poison(false); }
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    T *data() { return reinterpret_cast<T *>(storage_.get() + kGuardBytes); }
    const T *data() const { return reinterpret_cast<const T *>(storage_.get() + kGuardBytes); }
    size_t size() const { return count_; }
    T &operator[](size_t i) { return data()[i]; }
    const T &operator[](size_t i) const { return data()[i]; }
    T *operator->() { return data(); }
    const T *operator->() const { return data(); }
    T &operator*() { return *data(); }
    const T &operator*() const { return *data(); }

    std::vector<T> snapshot() const { return std::vector<T>(data(), data() + count_); }
    bool equals(const std::vector<T> &other) const {
        return other.size() == count_ &&
               (count_ == 0 || std::memcmp(data(), other.data(), count_ * sizeof(T)) == 0);
    }

    bool guardsIntact() const {
        poison(false);
        bool intact = true;
        const unsigned char *tail = storage_.get() + kGuardBytes + count_ * sizeof(T);
        for (size_t i = 0; i < kGuardBytes; ++i)
            intact = intact && storage_[i] == kPattern && tail[i] == kPattern;
        poison(true);
        return intact;
    }

  private:
    void poison(bool on) const {
        unsigned char *head = storage_.get();
        unsigned char *tail = head + kGuardBytes + count_ * sizeof(T);
        if (on) {
            ASAN_POISON_MEMORY_REGION(head, kGuardBytes);
            ASAN_POISON_MEMORY_REGION(tail, kGuardBytes);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(head, kGuardBytes);
            ASAN_UNPOISON_MEMORY_REGION(tail, kGuardBytes);
        }
    }

    size_t count_;
    size_t bytes_;
    std::unique_ptr<unsigned char[]> storage_;
};

// A record whose bytes come straight from the input: every field value.
template <typename T> void fillRecord(FuzzedDataProvider &in, T &record) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)] = {};
    in.ConsumeData(bytes, sizeof bytes);
    std::memcpy(&record, bytes, sizeof bytes);
}

// A 16-bit field: mostly a value the library tells apart, sometimes any.
inline uint16_t field(FuzzedDataProvider &in, uint16_t usualLimit) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(0, usualLimit)
                            : in.ConsumeIntegral<uint16_t>();
}

// Extends out[0..filled-1], a whole number of periods, to out[0..count-1].
template <typename T> void repeatPrefix(T *out, size_t filled, size_t count) {
    if (filled == 0) return;
    while (filled < count) {
        const size_t block = std::min(filled, count - filled);
        std::memcpy(out + filled, out, block * sizeof(T));
        filled += block;
    }
}

// The least and the greatest of n entries taken as T: a reduction the
// compiler vectorises, for checks on whole records.
template <typename T> std::pair<T, T> valueRange(const uint16_t *entries, size_t n) {
    T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::min();
    for (size_t i = 0; i < n; ++i) {
        const T v = static_cast<T>(entries[i]);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return {lo, hi};
}

// How a buffer of samples is filled: a few shapes a driver or an application
// delivers, and raw input bytes for everything else.
enum class Shape : uint8_t { Constant, Ramp, Square, Bytes, AnyWord, Count };

struct SampleSource {
    Shape shape = Shape::Constant;
    uint16_t a = 0, b = 0;       // levels
    uint16_t period = 1;         // entries
    std::vector<uint16_t> words; // repeated for Bytes and AnyWord

    static SampleSource from(FuzzedDataProvider &in) {
        SampleSource s;
        s.shape = static_cast<Shape>(
            in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Shape::Count) - 1));
        s.a = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(0, 255)
                               : in.ConsumeIntegral<uint16_t>();
        s.b = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(0, 255)
                               : in.ConsumeIntegral<uint16_t>();
        s.period = in.ConsumeIntegralInRange<uint16_t>(1, 40000);
        const size_t words = in.ConsumeIntegralInRange<size_t>(1, 64);
        for (size_t i = 0; i < words && in.remaining_bytes() > 0; ++i) {
            s.words.push_back(s.shape == Shape::Bytes ? in.ConsumeIntegral<uint8_t>()
                                                      : in.ConsumeIntegral<uint16_t>());
        }
        if (s.words.empty()) s.words.push_back(s.a);
        return s;
    }

    uint16_t at(size_t i) const {
        switch (shape) {
        case Shape::Constant:
            return a;
        case Shape::Ramp:
            return static_cast<uint16_t>(a + static_cast<int64_t>(i % period) * (int64_t{b} - a) /
                                                 period);
        case Shape::Square:
            return (i % period) < period / 2u ? a : b;
        default:
            return words[i % words.size()];
        }
    }

    // Entries repeat with the shape's period, so one period is worked out and
    // then copied out in doubling blocks.
    void fill(uint16_t *out, size_t count) const {
        const size_t first = std::min(count, repeat());
        for (size_t i = 0; i < first; ++i)
            out[i] = at(i);
        repeatPrefix(out, first, count);
    }

  private:
    size_t repeat() const {
        switch (shape) {
        case Shape::Constant:
            return 1;
        case Shape::Ramp:
        case Shape::Square:
            return period;
        default:
            return words.size();
        }
    }
};

} // namespace fuzz
