#include "server/base/background_release.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel::cloud {
namespace {

constexpr auto kGathering = std::chrono::milliseconds(20);

class BackgroundRelease {
 public:
  BackgroundRelease() : thread_([this] { run(); }) {}
  ~BackgroundRelease() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void add(std::function<void()> release) {
    bool was_empty;
    {
      std::lock_guard lock(mutex_);
      was_empty = queue_.empty();
      queue_.push_back(std::move(release));
    }
    // Only the first of a round wakes the thread: one wake-up per round, not
    // one per value.
    if (was_empty) wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (!stopping_) {
        lock.unlock();
        std::this_thread::sleep_for(kGathering);
        lock.lock();
      }
      std::vector<std::function<void()>> round;
      round.swap(queue_);
      const bool stop = stopping_;
      lock.unlock();
      for (auto& release : round) release();
      round.clear();
      lock.lock();
      if (stop && queue_.empty()) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace

void release_in_background(std::function<void()> release) {
  static BackgroundRelease background;
  background.add(std::move(release));
}

}  // namespace tavrel::cloud
