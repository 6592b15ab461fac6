#include "server/net/work_pool.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <mutex>
#include <vector>

namespace tavrel::cloud::net {
namespace {

TEST(WorkPool, RunsUrgentWorkFirstAndRefusesBeyondEachQueue) {
  WorkPool pool(1, 2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::latch busy(1), finished(4);
  ASSERT_TRUE(pool.try_post(
      [&] {
        busy.count_down();
        released.wait();
      },
      WorkPool::Priority::Urgent));
  busy.wait();

  std::mutex mutex;
  std::vector<std::string> order;
  const auto job = [&](std::string name) {
    return [&, name] {
      std::lock_guard lock(mutex);
      order.push_back(name);
      finished.count_down();
    };
  };
  EXPECT_TRUE(pool.try_post(job("later 1"), WorkPool::Priority::Later));
  EXPECT_TRUE(pool.try_post(job("later 2"), WorkPool::Priority::Later));
  EXPECT_FALSE(pool.try_post(job("later 3"), WorkPool::Priority::Later)) << "its queue is full";
  EXPECT_TRUE(pool.try_post(job("urgent 1"), WorkPool::Priority::Urgent)) << "a queue of its own";
  EXPECT_TRUE(pool.try_post(job("urgent 2"), WorkPool::Priority::Urgent));
  EXPECT_FALSE(pool.try_post(job("urgent 3"), WorkPool::Priority::Urgent));
  release.set_value();
  finished.wait();
  EXPECT_EQ(order, (std::vector<std::string>{"urgent 1", "urgent 2", "later 1", "later 2"}));
}

}  // namespace
}  // namespace tavrel::cloud::net
