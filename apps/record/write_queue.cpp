#include "write_queue.h"

#include <exception>

#if !defined(_WIN32)
#include <csignal>
#include <pthread.h>
#endif

namespace recorder {

WriteQueue::WriteQueue(record::RecordingWriter &writer, std::size_t valuesPerSlot,
                       Progress progress)
    : writer_(writer), progress_(std::move(progress)) {
    for (Slot &slot : slots_)
        slot.values.resize(valuesPerSlot);
#if !defined(_WIN32)
    // Ctrl-C and SIGTERM go to the capturing thread, which asks for them;
    // the writer's system calls are never the ones they interrupt.
    sigset_t stops, previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    thread_ = std::thread([this] { writeAll(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#else
    thread_ = std::thread([this] { writeAll(); });
#endif
}

WriteQueue::~WriteQueue() { close(); }

Slot *WriteQueue::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock,
                  [this] { return failed_.load() || submittedCount_ - writtenCount_ < kSlots; });
    if (failed_.load()) return nullptr;
    return &slots_[submittedCount_ % kSlots];
}

void WriteQueue::submit(Slot *slot) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (slot != &slots_[submittedCount_ % kSlots]) return; // not the one acquire() gave
        ++submittedCount_;
    }
    submitted_.notify_one();
}

void WriteQueue::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    submitted_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool WriteQueue::append(Slot &slot) {
    try {
        const bool ok =
            slot.roll ? writer_.appendRoll(slot.run) : writer_.appendRecord(slot.record);
        if (ok && progress_) progress_(writer_);
        return ok;
    } catch (const std::exception &e) {
        error_ = e.what();
        return false;
    }
}

void WriteQueue::writeAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        submitted_.wait(lock, [this] { return closing_ || writtenCount_ < submittedCount_; });
        if (writtenCount_ == submittedCount_) return; // closing, and nothing left
        Slot &slot = slots_[writtenCount_ % kSlots];
        lock.unlock();
        // After a failure the rest is dropped: the writer would refuse it.
        const bool ok = !failed_.load() && append(slot);
        lock.lock();
        if (!ok) failed_.store(true);
        ++writtenCount_;
        written_.notify_one();
    }
}

} // namespace recorder
