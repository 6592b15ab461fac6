// Whose requests count together against a limit: an IPv4 address, or an
// IPv6 client's /64, which a single host may hold whole (and so a limit
// keyed on its full address would multiply by 2^64).
#pragma once

#include <string>

namespace tavrel::cloud::net {

// "192.0.2.7", "2001:db8:1:2::/64"; an IPv4-mapped IPv6 address counts as
// its IPv4 address. Text that is no address is its own key.
std::string client_network(const std::string& address);

bool is_loopback_address(const std::string& address);

}  // namespace tavrel::cloud::net
