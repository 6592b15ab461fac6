// Counts attempts per key (a client address, a mailbox) in a sliding
// window, so floods of sign-ups, mails or calls stop early.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tavrel::cloud::auth {

class AttemptLimiter {
 public:
  AttemptLimiter(size_t limit, int64_t window_seconds) : limit_(limit), window_(window_seconds) {}

  bool blocked(const std::string& key, int64_t now);
  void record(const std::string& key, int64_t now);
  void clear(const std::string& key);

 private:
  std::mutex mutex_;
  size_t limit_;
  int64_t window_;
  std::unordered_map<std::string, std::deque<int64_t>> attempts_;
  size_t swept_size_ = 0;
};

}  // namespace tavrel::cloud::auth
