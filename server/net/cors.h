// Cross-origin access for the interface, which calls the server from its own
// origin (the desktop app's scheme, the development host's loopback origin).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::cloud::net {

// Exact origins, or "scheme://host:*" for any port of that host.
bool origin_allowed(const std::vector<std::string>& allowed, std::string_view origin);

}  // namespace tavrel::cloud::net
