// The wall clock as the server's policies read it.
#pragma once

#include <chrono>
#include <cstdint>

namespace tavrel::time {

// Whole seconds since the Unix epoch, what token claims, link expiries and
// rate limits count in.
inline int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace tavrel::time
