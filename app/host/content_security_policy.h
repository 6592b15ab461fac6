#pragma once

#include <string_view>

namespace tavrel::host {

// Sent with every built-in page, exactly as it stands.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' blob: data: filesystem: https://*; "
    "script-src 'self' 'unsafe-inline' 'unsafe-eval' https://*; "
    "frame-src 'self' blob: data: https:;";

}  // namespace tavrel::host
