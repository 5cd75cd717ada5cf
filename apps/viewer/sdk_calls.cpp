#include "sdk_calls.h"

namespace viewer {

std::optional<bool> SdkCalls::ask(Call call, std::chrono::milliseconds timeout) {
    std::future<bool> result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return std::nullopt;
        pending_.push_back({std::move(call), {}});
        result = pending_.back().result.get_future();
    }
    if (result.wait_for(timeout) != std::future_status::ready) return std::nullopt;
    try {
        return result.get();
    } catch (const std::future_error &) {
        return std::nullopt; // closed before it ran
    }
}

void SdkCalls::runPending(sdkveskdll::Instrument &instrument) {
    std::deque<Pending> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.empty()) return;
        due.swap(pending_);
    }
    for (Pending &p : due) {
        try {
            p.result.set_value(p.call(instrument));
        } catch (...) {
            p.result.set_exception(std::current_exception());
        }
    }
}

void SdkCalls::close() {
    std::deque<Pending> dropped; // their promises break: the waiters wake
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
}

} // namespace viewer
