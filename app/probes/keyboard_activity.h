// Whether the person at this machine is typing: the time since the last
// key press anywhere on it. Key codes serve only to tell modifiers apart;
// they are never kept, logged or sent.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace tavrel::probes {

using MonotonicClock = std::chrono::steady_clock;

// A key press more recent than this counts as typing.
inline constexpr double kTypingThresholdSeconds = 3.0;

// Strictly under the threshold; NaN (nothing known) is not typing.
bool is_typing(double seconds_since_last_key);

// The moment of the last key-down, written by a listening thread and read
// by the command without a lock.
class LastKeyDown {
 public:
  void record(MonotonicClock::time_point at) { ticks_.store(at.time_since_epoch().count(), std::memory_order_relaxed); }
  // Seconds from the last recorded key-down to `now`; NaN when none was.
  double seconds_until(MonotonicClock::time_point now) const;

 private:
  static constexpr MonotonicClock::rep kNone = MonotonicClock::rep{-1} << 62;
  std::atomic<MonotonicClock::rep> ticks_{kNone};
};

// Listens to the whole machine's keyboard for as long as it lives; one
// platform file implements start().
class KeyboardActivity {
 public:
  virtual ~KeyboardActivity() = default;

  // Seconds since the last key-down that was not a modifier (Shift,
  // Control, Alt, Super, Caps Lock, …); NaN when none came since the start
  // or the platform gives no way to know.
  virtual double seconds_since_last_key() const = 0;

  // Never fails: where the platform's keyboard cannot be watched, the
  // probe answers NaN and logs the reason the first time it is asked.
  static std::unique_ptr<KeyboardActivity> start();

  bool typing_now() const { return is_typing(seconds_since_last_key()); }
};

}  // namespace tavrel::probes
