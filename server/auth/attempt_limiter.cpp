#include "server/auth/attempt_limiter.h"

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
}

void AttemptLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  attempts_.erase(key);
}

}  // namespace tavrel::cloud::auth
