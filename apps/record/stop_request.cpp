#include "stop_request.h"

#include <atomic>
#include <csignal>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace recorder {
namespace {

// Lock-free, so that the handler may set it.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");

extern "C" void onStopSignal(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
}

} // namespace

void catchStopSignals() {
#if defined(_WIN32)
    // The C runtime turns Ctrl-C and Ctrl-Break into SIGINT and SIGBREAK;
    // it calls the handler on a thread of its own, and keeps it installed.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGBREAK, onStopSignal);
#else
    // SA_RESTART: a write or a sleep interrupted by the signal goes on.
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool stopRequested() { return caught.load() != 0; }

const char *stopReason() { return caught.load() == SIGINT ? "interrupted (Ctrl-C)" : "terminated"; }

} // namespace recorder
