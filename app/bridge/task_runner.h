// The few worker threads on which background commands decode their
// arguments and prepare their work. Nothing here waits on a peer: requests
// go out on the dispatcher's transfer loop.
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
  explicit TaskRunner(unsigned workers);
  ~TaskRunner();

  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Dropped once the runner is closing.
  void post(std::function<void()> task);

  // Drops the tasks still queued and waits for the running ones, which
  // are short. Safe to call again.
  void close();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tavrel::bridge
