// The recorder's writer thread: records (or runs of roll samples) reach the
// file on a thread of their own, handed over through a ring of a few
// buffers made once, so that writing one record overlaps capturing the next
// (its pre-trigger wait included). The ring bounds what is in flight: a
// capture that finds every buffer queued waits for the writer.
//
//   WriteQueue queue(writer, valuesPerSlot, progress);
//   while (...) {
//       Slot *slot = queue.acquire();  // nothing once a write failed
//       ... fill slot->values, point slot->record (or slot->run) into them
//       queue.submit(slot);
//   }
//   queue.close();  // everything submitted is appended, in order
//
// Appends happen in submission order, on the writer's thread only; the
// writer is the caller's again once close() returns.
#pragma once

#include "recording_writer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recorder {

// One buffer of the ring: a triggered record or a run of roll samples whose
// arrays point into `values`.
struct Slot {
    std::vector<double> values;
    bool roll = false;
    record::TriggeredRecord record;
    record::RollRun run;
};

class WriteQueue {
  public:
    // Buffers in the ring: one being written, one being filled, and room
    // for a capture that comes faster than one write now and then.
    static constexpr std::size_t kSlots = 4;
    // Called on the writer's thread after each append that succeeded.
    using Progress = std::function<void(const record::RecordingWriter &)>;

    WriteQueue(record::RecordingWriter &writer, std::size_t valuesPerSlot, Progress progress);
    ~WriteQueue();
    WriteQueue(const WriteQueue &) = delete;
    WriteQueue &operator=(const WriteQueue &) = delete;

    // The next buffer to fill, once the writer has given it back; nothing
    // once a write failed. The same buffer until it is submitted.
    Slot *acquire();
    // Hands the buffer acquire() gave to the writer's thread.
    void submit(Slot *slot);
    // Waits for every submitted buffer to be appended (or dropped after a
    // failure) and ends the thread. Called again, it does nothing.
    void close();

    // Whether an append failed: the run should stop. Safe from any thread.
    bool failed() const { return failed_.load(); }
    // Why, when it was not the writer that said so (an exception); read
    // after close().
    const std::string &error() const { return error_; }

  private:
    void writeAll();
    bool append(Slot &slot);

    record::RecordingWriter &writer_;
    Progress progress_;
    std::array<Slot, kSlots> slots_;
    std::mutex mutex_;
    std::condition_variable submitted_, written_;
    uint64_t submittedCount_ = 0; // buffers handed over so far
    uint64_t writtenCount_ = 0;   // of them, appended (or dropped)
    bool closing_ = false;
    std::atomic<bool> failed_{false};
    std::string error_;
    std::thread thread_;
};

} // namespace recorder
