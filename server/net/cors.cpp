#include "server/net/cors.h"

namespace tavrel::cloud::net {

bool origin_allowed(const std::vector<std::string>& allowed, std::string_view origin) {
  for (const auto& pattern : allowed) {
    if (pattern == origin) return true;
    if (pattern.ends_with(":*")) {
      const std::string_view host = std::string_view(pattern).substr(0, pattern.size() - 2);
      if (!origin.starts_with(host) || origin.size() <= host.size() + 1 || origin[host.size()] != ':') continue;
      const std::string_view port = origin.substr(host.size() + 1);
      bool digits = port.size() <= 5;
      for (char c : port) digits = digits && c >= '0' && c <= '9';
      if (digits) return true;
    }
  }
  return false;
}

}  // namespace tavrel::cloud::net
