#include "server/net/work_pool.h"

#include <cstdio>
#include <exception>

namespace tavrel::cloud::net {

WorkPool::WorkPool(size_t threads, size_t queue_limit) : queue_limit_(queue_limit) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkPool::try_post(std::function<void()> job, Priority priority) {
  {
    std::lock_guard lock(mutex_);
    auto& queue = priority == Priority::Urgent ? urgent_ : later_;
    if (stopping_ || queue.size() >= queue_limit_) return false;
    queue.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkPool::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !urgent_.empty() || !later_.empty(); });
      if (stopping_) return;
      auto& queue = urgent_.empty() ? later_ : urgent_;
      job = std::move(queue.front());
      queue.pop_front();
    }
    // Jobs guard themselves; this only keeps one that did not from ending
    // the process.
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: background work failed: %s\n", e.what());
    }
  }
}

}  // namespace tavrel::cloud::net
