// The writer's thread: every record submitted is appended once, in order;
// what is in flight stays within the ring; a failure (the writer's, or an
// exception) stops the capture side, even one waiting for a buffer, and
// nothing after it reaches the writer.
#include "write_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

using recorder::Slot;
using recorder::WriteQueue;

record::RecordingInfo triggeredInfo() {
    record::RecordingInfo info;
    info.sampleInterval = 1e-6;
    return info;
}

// Keeps each record's first volt (its number in these tests); fails or
// throws at an append if asked; can hold its appends until released.
class Probe final : public record::RecordingWriter {
  public:
    explicit Probe(std::optional<int> failAt = {}, bool throws = false)
        : RecordingWriter(record::Format::Csv, triggeredInfo()), failAt_(failAt), throws_(throws) {}

    std::vector<double> seen;
    void hold() { held_ = true; }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

  private:
    bool writeRecord(const record::TriggeredRecord &r) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return !held_; });
        }
        if (failAt_ && static_cast<int>(seen.size()) == *failAt_) {
            if (throws_) throw std::runtime_error("out of memory, say");
            return fail("the disk is full, say");
        }
        seen.push_back(r.volts[0][0]);
        return true;
    }
    bool writeRoll(const record::RollRun &) override { return true; }
    bool close(bool) override { return true; }
    uint64_t fileBytes() const override { return 0; }

    std::optional<int> failAt_;
    bool throws_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

// Fills and submits records 0, 1, ... until `count` or acquire() refuses;
// returns how many were submitted.
int submitRecords(WriteQueue &queue, int count) {
    for (int n = 0; n < count; ++n) {
        Slot *slot = queue.acquire();
        if (!slot) return n;
        slot->values[0] = n;
        slot->values[1] = -n;
        slot->roll = false;
        slot->record = {};
        slot->record.volts[0] = slot->values.data();
        slot->record.volts[1] = slot->values.data() + 1;
        slot->record.samples = 1;
        slot->record.sampleInterval = 1e-6;
        queue.submit(slot);
    }
    return count;
}

TEST(WriteQueue, AppendsEveryRecordOnceInOrder) {
    Probe writer;
    int progressCalls = 0;
    WriteQueue queue(writer, 2, [&](const record::RecordingWriter &) { ++progressCalls; });
    EXPECT_EQ(submitRecords(queue, 100), 100);
    queue.close();
    ASSERT_EQ(writer.seen.size(), 100u);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(writer.seen[n], n);
    EXPECT_EQ(progressCalls, 100);
    EXPECT_FALSE(queue.failed());
    EXPECT_EQ(writer.records(), 100u);
}

TEST(WriteQueue, AStalledWriterHoldsTheCaptureAtTheRingsSize) {
    Probe writer;
    writer.hold();
    WriteQueue queue(writer, 2, nullptr);
    // One append waits inside the writer, the rest of the ring is queued:
    // kSlots buffers are taken, and the next acquire waits.
    EXPECT_EQ(submitRecords(queue, static_cast<int>(WriteQueue::kSlots)),
              static_cast<int>(WriteQueue::kSlots));
    std::atomic<bool> acquired{false};
    std::thread capture([&] {
        queue.acquire();
        acquired = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired.load());
    writer.release();
    capture.join();
    EXPECT_TRUE(acquired.load());
    queue.close();
    EXPECT_EQ(writer.seen.size(), WriteQueue::kSlots);
}

struct FailureCase {
    const char *name;
    bool throws;
    const char *writerError, *queueError;
};

// By name: gtest would otherwise print the struct's bytes, padding included.
void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }

class WriteQueueFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteQueueFailure, StopsTheCaptureAndDropsWhatFollows) {
    const FailureCase &c = GetParam();
    Probe writer(3, c.throws);
    writer.hold();
    WriteQueue queue(writer, 2, nullptr);
    int submitted = 0;
    // The capture side fills the ring and waits for a buffer when the
    // failure comes: it is told at once, not left waiting.
    std::thread capture([&] { submitted = submitRecords(queue, 1000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writer.release();
    capture.join();
    queue.close();
    EXPECT_TRUE(queue.failed());
    EXPECT_LE(submitted, 3 + static_cast<int>(WriteQueue::kSlots));
    EXPECT_EQ(writer.seen, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(writer.records(), 3u); // what the file holds, for the summary
    EXPECT_EQ(writer.error(), c.writerError);
    EXPECT_EQ(queue.error(), c.queueError);
    EXPECT_EQ(queue.acquire(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteQueueFailure,
                         testing::Values(FailureCase{"refused", false, "the disk is full, say", ""},
                                         FailureCase{"thrown", true, "", "out of memory, say"}),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             return info.param.name;
                         });

} // namespace
