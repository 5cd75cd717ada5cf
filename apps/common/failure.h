// What a program reports when it cannot go on: a message for people and the
// exit status it ends with (2 for a usage error, 1 for everything else).
#pragma once

#include "SDKVESKDLL.hpp"

#include <stdexcept>
#include <string>

namespace scopeapp {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class Failure : public std::runtime_error {
  public:
    Failure(int exitStatus, const std::string &message)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const { return exitStatus_; }

  private:
    int exitStatus_;
};

// A request the program refuses: a bad option, a signal the simulator
// refuses, a picture it may not write.
inline Failure usageError(const std::string &message) { return Failure(kExitUsage, message); }

// A run that failed: no instrument, no record, a write that failed.
inline Failure runFailure(const std::string &message) { return Failure(kExitFailed, message); }

// What an SDK error says, without the name of the call that reported it.
inline std::string reasonOf(const sdkveskdll::Error &e) {
    const std::string what = e.what(), call = e.call() + ": ";
    return what.compare(0, call.size(), call) == 0 ? what.substr(call.size()) : what;
}

} // namespace scopeapp
