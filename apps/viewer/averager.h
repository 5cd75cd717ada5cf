// Averaging of the last N records (2..256), each channel over the reads that
// brought it (in alternate mode a read brings one). The average is the
// running mean of the records kept, so random noise falls by the square root
// of their number. A record of another shape or scale (time base, range,
// position, record length, trigger position, alignment) starts it again.
//
// Memory: N records of each channel as 16-bit entries, at most 256 x 2 x
// 32768 x 2 bytes (32 MiB) with 32K records, 10 MiB with 10K ones.
#pragma once

#include "capture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace viewer {

class Averager {
  public:
    // Adds the fresh channels of `capture` and returns the average of the
    // last `count` records of each; `capture` itself for a count of 1.
    std::shared_ptr<const Capture> add(const std::shared_ptr<const Capture> &capture,
                                       uint16_t count);
    void clear();

  private:
    struct Channel {
        std::vector<std::vector<int16_t>> kept; // a ring of records
        size_t next = 0;                        // where the next record goes
        size_t filled = 0;
        std::vector<int32_t> sum;
    };
    bool sameShape(const Capture &c) const;
    void addChannel(Channel &channel, const std::vector<uint16_t> &record);

    std::shared_ptr<const Capture> shape_; // the record the kept ones are like
    uint16_t count_ = 0;
    Channel channels_[2];
};

} // namespace viewer
