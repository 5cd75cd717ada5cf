// Questions for the SDK's thread from the others: the acquisition thread is
// the only one that calls the SDK, so a server thread that needs an answer
// from the instrument (is it there?) posts a call here and the acquisition
// thread runs it between two polls.
#pragma once

#include "SDKVESKDLL.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

namespace viewer {

class SdkCalls {
  public:
    using Call = std::function<bool(sdkveskdll::Instrument &)>;

    // Runs `call` on the SDK's thread and gives its result; nullopt when it
    // did not run within `timeout` or the calls were closed.
    std::optional<bool> ask(Call call, std::chrono::milliseconds timeout);
    // On the SDK's thread: runs the calls posted so far.
    void runPending(sdkveskdll::Instrument &instrument);
    // No call runs from now on; those waiting get nullopt at once.
    void close();

  private:
    struct Pending {
        Call call;
        std::promise<bool> result;
    };
    std::mutex mutex_;
    std::deque<Pending> pending_;
    bool closed_ = false;
};

} // namespace viewer
