#include "app/host/external_link.h"

#include <algorithm>
#include <cctype>

namespace tavrel::host {

std::optional<std::string> browser_address(std::string_view uri) {
  // Control characters and spaces never belong in an address the web view
  // made; refusing them keeps a handler from reading them as anything else.
  const bool clean = std::all_of(uri.begin(), uri.end(), [](unsigned char c) { return c > 0x20 && c != 0x7f; });
  if (!clean) return std::nullopt;
  const size_t colon = uri.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string scheme(uri.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = uri.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  const std::string_view after_slashes = rest.substr(2);
  const std::string_view authority = after_slashes.substr(0, after_slashes.find_first_of("/?#"));
  if (authority.empty()) return std::nullopt;
  return std::string(uri);
}

}  // namespace tavrel::host
