// Test helper: a peer that takes any number of requests and answers none of
// them until released; then it answers them all, and every later one at
// once, with one canned HTTP answer. Stands in for a hung server.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "common/testing/loopback_server.h"

namespace tavrel::testing {

class HeldUpstream {
 public:
  explicit HeldUpstream(std::string answer)
      : answer_(std::move(answer)), server_([this](int client) { serve(client); }) {}

  ~HeldUpstream() {
    release();
    server_.stop();
  }

  const std::string& origin() const { return server_.origin(); }

  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  // Waits until `count` requests have arrived whole.
  void wait_for_requests(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return requests_.size() >= count; });
  }

  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve(int client) {
    std::string request;
    char chunk[65536];
    for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;) {
      request.append(chunk, static_cast<size_t>(n));
      const size_t head = request.find("\r\n\r\n");
      const size_t length_at = request.find("Content-Length: ");
      if (head != std::string::npos &&
          (length_at == std::string::npos || request.size() >= head + 4 + std::stoul(request.substr(length_at + 16))))
        break;
    }
    std::unique_lock lock(mutex_);
    if (!request.empty()) requests_.push_back(request);
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    lock.unlock();
    // The caller may have given up and gone: no SIGPIPE for that.
    (void)send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    close(client);
  }

  std::string answer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<std::string> requests_;
  LoopbackServer server_;
};

}  // namespace tavrel::testing
