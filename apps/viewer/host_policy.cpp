#include "host_policy.h"

#include <boost/asio/ip/address.hpp>

namespace viewer {
namespace {

// Splits "host:port" or "[v6]:port"; false without a port.
bool splitHost(std::string_view text, std::string_view &host, std::string_view &port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !host.empty();
}

bool isAddressLiteral(std::string_view host) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(std::string(host), ec);
    return !ec;
}

} // namespace

HostPolicy::HostPolicy(const std::string &address, uint16_t port) : port_(port) {
    boost::system::error_code ec;
    const auto a = boost::asio::ip::make_address(address, ec);
    anyAddress_ = !ec && a.is_unspecified();
    hosts_.push_back(address);
    if (!ec && a.is_loopback()) hosts_.push_back("localhost");
}

bool HostPolicy::allowsHost(std::string_view text) const {
    std::string_view host, port;
    if (!splitHost(text, host, port) || port != std::to_string(port_)) return false;
    for (const std::string &h : hosts_)
        if (host == h) return true;
    return anyAddress_ && (host == "localhost" || isAddressLiteral(host));
}

} // namespace viewer
