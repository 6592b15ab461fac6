// A fixed set of threads for one kind of blocking work, with a bounded
// queue per priority: when a queue is full the work is refused at once
// rather than piling up behind work that may hang.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel::cloud::net {

class WorkPool {
 public:
  enum class Priority { Urgent, Later };

  WorkPool(size_t threads, size_t queue_limit);
  // Lets running work finish; queued work is dropped.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // False when `priority`'s queue already holds queue_limit jobs. Later
  // work starts only when no urgent work waits.
  bool try_post(std::function<void()> job, Priority priority);

 private:
  void run();

  size_t queue_limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> urgent_, later_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tavrel::cloud::net
