#include "server/auth/failure_backoff.h"

#include <algorithm>

namespace tavrel::cloud::auth {
namespace {

using namespace std::chrono_literals;

// The first four failures cost nothing (typos); from the fifth on each
// doubles the wait, from a second up to a quarter of an hour: a guesser
// gets about a hundred tries a day per account and address.
constexpr int kFreeFailures = 4;
constexpr FailureBackoff::Clock::duration kFirstDelay = 1s, kLongestDelay = 15min;
// Failures this old no longer count.
constexpr FailureBackoff::Clock::duration kMemory = 24h;

FailureBackoff::Clock::duration delay_after(int failures) {
  if (failures <= kFreeFailures) return FailureBackoff::Clock::duration::zero();
  const int doublings = std::min(failures - kFreeFailures - 1, 20);
  return std::min<FailureBackoff::Clock::duration>(kFirstDelay * (int64_t{1} << doublings), kLongestDelay);
}

}  // namespace

FailureBackoff::Clock::duration FailureBackoff::wait(const std::string& account, const std::string& client,
                                                     Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = failures_.find({account, client});
  if (it == failures_.end() || now - it->second.last >= kMemory) return Clock::duration::zero();
  return std::max(it->second.heard_again - now, Clock::duration::zero());
}

void FailureBackoff::record_failure(const std::string& account, const std::string& client, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Failures& f = failures_[{account, client}];
  if (now - f.last >= kMemory) f.count = 0;
  ++f.count;
  f.last = now;
  f.heard_again = now + delay_after(f.count);
  forget_old(now);
}

void FailureBackoff::clear(const std::string& account, const std::string& client) {
  std::lock_guard lock(mutex_);
  failures_.erase({account, client});
}

void FailureBackoff::clear_account(const std::string& account) {
  std::lock_guard lock(mutex_);
  failures_.erase(failures_.lower_bound({account, ""}), failures_.lower_bound({account + '\0', ""}));
}

// Addresses and accounts named by failures are the attacker's choice, so
// old entries go: a sweep each time the map has doubled since the last,
// linear in its size, so amortised constant per failure.
void FailureBackoff::forget_old(Clock::time_point now) {
  if (failures_.size() < std::max<size_t>(1024, 2 * swept_size_)) return;
  std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.last >= kMemory; });
  swept_size_ = failures_.size();
}

}  // namespace tavrel::cloud::auth
