#include "app/probes/keyboard_activity.h"

#include <cmath>
#include <limits>

namespace tavrel::probes {

bool is_typing(double seconds_since_last_key) {
  // NaN compares false, so an unknown time is never typing.
  return seconds_since_last_key < kTypingThresholdSeconds;
}

double LastKeyDown::seconds_until(MonotonicClock::time_point now) const {
  const MonotonicClock::rep ticks = ticks_.load(std::memory_order_relaxed);
  if (ticks == kNone) return std::numeric_limits<double>::quiet_NaN();
  const MonotonicClock::duration elapsed = now.time_since_epoch() - MonotonicClock::duration(ticks);
  return std::chrono::duration<double>(elapsed).count();
}

}  // namespace tavrel::probes
