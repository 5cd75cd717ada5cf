// The last kHistoryLength records as the screen showed them, each with its
// own settings and time stamp, to step back through while stopped. Roll
// frames are not kept: they are one record growing, not records.
//
// Memory: at most kHistoryLength records of two channels of 32768 16-bit
// entries, 12.5 MiB (10K records: 4 MiB).
#pragma once

#include "capture.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace viewer {

class History {
  public:
    explicit History(size_t length = kHistoryLength) : length_(length) {}
    void add(std::shared_ptr<const Capture> capture);
    // The record `back` before the newest (0: the newest); null beyond the oldest.
    std::shared_ptr<const Capture> at(size_t back) const;
    size_t size() const { return kept_.size(); }
    // Bytes of samples held.
    size_t bytes() const;

  private:
    size_t length_;
    std::deque<std::shared_ptr<const Capture>> kept_; // the newest first
};

} // namespace viewer
