// An account's display name: others see it (the interviewer's name in an
// invitation, a room's participants) and our mails carry it, so it is
// bounded, in characters as people count them.
#pragma once

#include <string_view>

#include "common/text/utf8.h"
#include "server/base/api_error.h"

namespace tavrel::cloud::auth {

inline constexpr size_t kDisplayNameLimit = 256;

inline ApiStatus check_display_name(std::string_view name) {
  if (tavrel::text::count_code_points(name) > kDisplayNameLimit)
    return ApiError::invalid_argument("INVALID_DISPLAY_NAME : The display name is longer than 256 characters.");
  return Done{};
}

}  // namespace tavrel::cloud::auth
