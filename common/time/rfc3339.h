// RFC 3339 time texts, as the document store and its clients write them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::time {

// An instant with nanosecond precision: seconds since the Unix epoch and
// the nanoseconds past them (0 … 999,999,999).
struct Instant {
  int64_t seconds = 0;
  int32_t nanos = 0;

  static Instant from(std::chrono::system_clock::time_point t);
  static Instant now() { return from(std::chrono::system_clock::now()); }
  int64_t micros() const { return seconds * 1'000'000 + nanos / 1000; }
  static Instant from_micros(int64_t micros);

  auto operator<=>(const Instant&) const = default;
};

enum class UtcSuffix { Z, PlusZero };

// "2025-03-04T10:00:00.123Z": the fraction has 0, 3, 6 or 9 digits, the
// fewest that hold the value exactly; `suffix` picks "Z" or "+00:00".
std::string format_rfc3339(Instant instant, UtcSuffix suffix = UtcSuffix::Z);

// Reads a full RFC 3339 date-time with any offset and up to nine fraction
// digits; years 0001 to 9999.
std::optional<Instant> parse_rfc3339(std::string_view text);

}  // namespace tavrel::time
