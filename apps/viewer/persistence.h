// Persistence of the traces on the drawn screen: the pixels each trace lit
// in earlier frames stay, dimmer than the newest, for a time (fading to a
// quarter of the trace's brightness) or until cleared. Kept per pixel as the
// trace that last lit it and when.
//
// Memory: 4 bytes a pixel (1.3 MB for 640 x 520), taken when first used.
#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

class Persistence {
  public:
    // The trace colours, 0x00BBGGRR: pixels of these are the traces'.
    explicit Persistence(std::vector<uint32_t> traceColours);

    // Keeps the trace pixels of `pixels` as lit at `now` (seconds) when `keep`,
    // then paints the pixels lit before that no trace lights now: dimmed by
    // their age over `seconds`, or (`infinite`) at half brightness for good.
    void composite(std::vector<uint32_t> &pixels, double now, bool keep, bool infinite,
                   double seconds);
    void clear();

  private:
    int traceOf(uint32_t colour) const;

    std::vector<uint32_t> colours_;
    std::vector<uint32_t> lit_; // per pixel: trace + 1 in the top 4 bits, milliseconds below
    double start_ = -1;         // the clock at the first kept frame, seconds
};

} // namespace viewer
