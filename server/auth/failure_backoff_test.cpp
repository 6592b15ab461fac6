#include "server/auth/failure_backoff.h"

#include <gtest/gtest.h>

namespace tavrel::cloud::auth {
namespace {

using namespace std::chrono_literals;
using Clock = FailureBackoff::Clock;

TEST(FailureBackoff, DelaysGrowPerAccountAndClientOnly) {
  FailureBackoff backoff;
  Clock::time_point now = Clock::time_point{} + 24h;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), 0ms) << i;
    backoff.record_failure("ada", "10.0.0.1", now);
  }
  EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), 0ms) << "four failures cost nothing";
  // From the fifth failure on, each doubles the wait, up to 15 minutes.
  for (const auto expected : {1s, 2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s, 512s, 900s, 900s}) {
    backoff.record_failure("ada", "10.0.0.1", now);
    EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), expected);
    EXPECT_EQ(backoff.wait("ada", "10.0.0.2", now), 0ms) << "another client";
    EXPECT_EQ(backoff.wait("bob", "10.0.0.1", now), 0ms) << "another account";
    now += expected;
    EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), 0ms) << "after the wait";
  }
}

TEST(FailureBackoff, ClearsOnSuccessOnAResetAndWithTime) {
  FailureBackoff backoff;
  const Clock::time_point now = Clock::time_point{} + 24h;
  const auto fail = [&](const std::string& account, const std::string& client, int times) {
    for (int i = 0; i < times; ++i) backoff.record_failure(account, client, now);
  };
  fail("ada", "10.0.0.1", 6);
  backoff.clear("ada", "10.0.0.1");
  EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), 0ms);

  fail("ada", "10.0.0.1", 6);
  fail("ada", "10.0.0.2", 6);
  fail("adam", "10.0.0.1", 6);
  backoff.clear_account("ada");
  EXPECT_EQ(backoff.wait("ada", "10.0.0.1", now), 0ms);
  EXPECT_EQ(backoff.wait("ada", "10.0.0.2", now), 0ms);
  EXPECT_GT(backoff.wait("adam", "10.0.0.1", now), 0ms);

  // A day without failures forgets them: the next one is free again.
  backoff.record_failure("adam", "10.0.0.1", now + 24h);
  EXPECT_EQ(backoff.wait("adam", "10.0.0.1", now + 24h), 0ms);
}

}  // namespace
}  // namespace tavrel::cloud::auth
