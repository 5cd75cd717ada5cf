// How the expansion kernels see the expanded record: as the window of the
// work area that the copy-out delivers. A kernel writes work index w; the
// entry lands at expanded index w - shift when that lies in 0..N-1 and w lies
// inside the work area, and is dropped otherwise. The kernels write straight
// into the caller's record this way, so the 50000-entry work area itself
// never exists; every expanded entry a kernel does not write is set to 0 by
// the kernel, as the cleared work area would deliver.
#pragma once

#include "processing/processing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sdk::processing {

// Trigger index P in the raw record, expanded length N, and work index Q of
// the trigger sample, from the settings; TriggerPosition above 100 counts as 100.
struct ExpansionGeometry {
    int triggerPosition; // 0..100
    int p;
    int n;
    int q;
};

ExpansionGeometry expansionGeometry(const AcquisitionSettings &acq);

class WorkWindow {
  public:
    WorkWindow(uint16_t *expanded, const ExpansionGeometry &g)
        : out_(expanded), shift_(g.q - g.p), n_(g.n), lo_(std::max(shift_, 0)),
          hi_(std::min(shift_ + g.n, kWorkLength)) {}

    // Work indices [lo, hi) reach the expanded record.
    int lo() const { return lo_; }
    int hi() const { return hi_; }
    int n() const { return n_; }

    // Expanded entry of work index w; w must lie in [lo, hi).
    uint16_t *at(int w) const { return out_ + (w - shift_); }

    // The expanded record and the work index of its entry 0, for loops that
    // keep them in registers across their stores.
    uint16_t *record() const { return out_; }
    int shift() const { return shift_; }

    // Sets work entries [begin, end) to value, where they reach the record.
    void fill(int begin, int end, uint16_t value) const {
        begin = std::max(begin, lo_);
        end = std::min(end, hi_);
        if (begin < end) std::fill(at(begin), at(end), value);
    }

    // Sets the whole expanded record to 0.
    void clear() const { std::fill(out_, out_ + n_, uint16_t{0}); }

    // Sets to 0 every expanded entry whose work index lies outside [begin, end).
    void zeroOutside(int begin, int end) const {
        const int head = std::clamp(begin - shift_, 0, n_);
        const int tail = std::clamp(end - shift_, head, n_);
        std::fill(out_, out_ + head, uint16_t{0});
        std::fill(out_ + tail, out_ + n_, uint16_t{0});
    }

  private:
    uint16_t *out_;
    int shift_;
    int n_;
    int lo_;
    int hi_;
};

// Raw entry at index i, clamped to the record: the rules never step outside
// it with the ratios sdChannelDataBuffer uses; the clamp keeps every other
// ratio inside it too.
inline uint16_t rawAt(const uint16_t *raw, long i) {
    return raw[std::clamp<long>(i, 0, kRawLength - 1)];
}

// The smallest whole number not below x, for 0 <= x < 2^31, by truncation
// and compare: the same value as std::ceil, without the x87 code that the
// 32-bit Windows runtime's ceil runs.
inline long ceilOf(double x) {
    const long whole = static_cast<long>(x);
    return static_cast<double>(whole) < x ? whole + 1 : whole;
}

// Entries per kernel segment after a raw sample: j = 0, 1, ... while j < R,
// at least one.
inline int segmentLength(double ratio) {
    return std::max(1, static_cast<int>(ceilOf(std::max(ratio, 0.0))));
}

// Rebuilds columns 1 .. ceil(R) - 1 of the sin(x)/x table when R differs from
// the ratio it was last built for, and remembers R (a ratio of 1 or less
// without building anything). The table is shared by every thread: the
// sin(x)/x kernel runs under InterpolateRecord's lock from this call until
// its last read of the table.
void refreshSincTable(double ratio);

// The kernels. Each writes the whole expanded record (its entry 0 included),
// on the given vector unit where it has vector code.
void expandStep(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                const WorkWindow &work);
void expandLinear(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                  const WorkWindow &work, VectorUnit unit);
void expandSinc(const ExpansionGeometry &g, double ratio, const uint16_t *raw,
                const WorkWindow &work, VectorUnit unit);

} // namespace sdk::processing
