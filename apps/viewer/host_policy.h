// Which Host values the server answers to (DNS rebinding).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// The Host values the server answers to: the address it listens on with its
// port, "localhost" when that is the loopback, and any address literal when it
// listens on every interface. Names other than localhost are refused, so a
// page from a foreign name that resolves to us (DNS rebinding) gets nothing.
class HostPolicy {
  public:
    HostPolicy(const std::string &address, uint16_t port);
    bool allowsHost(std::string_view host) const;

  private:
    std::vector<std::string> hosts_;
    bool anyAddress_ = false;
    uint16_t port_;
};

} // namespace viewer
