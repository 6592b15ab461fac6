// Links a page asks to open in a new window leave the application for the
// system's default browser. Only web addresses are handed on: any other
// scheme (file:, a custom handler's) could make the desktop open a local
// file or start a program the page chose.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::host {

// The address to hand to the default browser, or nothing when it is not an
// http or https address with a host (the scheme in any letter case).
std::optional<std::string> browser_address(std::string_view uri);

}  // namespace tavrel::host
