#include "server/auth/attempt_limiter.h"

#include <algorithm>

namespace tavrel::cloud::auth {

bool AttemptLimiter::blocked(const std::string& key, int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = attempts_.find(key);
  if (it == attempts_.end()) return false;
  while (!it->second.empty() && it->second.front() <= now - window_) it->second.pop_front();
  if (it->second.empty()) {
    attempts_.erase(it);
    return false;
  }
  return it->second.size() >= limit_;
}

void AttemptLimiter::record(const std::string& key, int64_t now) {
  std::lock_guard lock(mutex_);
  auto& times = attempts_[key];
  times.push_back(now);
  // Only the newest `limit_` times matter for the decision.
  while (times.size() > limit_) times.pop_front();
  // Keys are the callers' choice (addresses, mailboxes), so those whose
  // window has passed go: a sweep each time the map has doubled since the
  // last, linear in its size, so amortised constant per attempt.
  if (attempts_.size() >= std::max<size_t>(1024, 2 * swept_size_)) {
    std::erase_if(attempts_, [&](const auto& entry) { return entry.second.back() <= now - window_; });
    swept_size_ = attempts_.size();
  }
}

void AttemptLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  attempts_.erase(key);
}

}  // namespace tavrel::cloud::auth
