// The pool of worker threads on which background commands run.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel::bridge {

class TaskRunner {
 public:
  // Cloud commands spend their time waiting on the network, so the pool is
  // sized for overlapping requests rather than for the number of cores.
  explicit TaskRunner(unsigned workers = 8);
  // Tasks already running finish; tasks still queued are dropped.
  ~TaskRunner();

  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tavrel::bridge
