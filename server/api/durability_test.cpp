// Every acknowledged write survives a crash of the server, and a stop by
// signal is clean.
#include <gtest/gtest.h>
#include <signal.h>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

TEST(Durability, AcknowledgedWritesSurviveKillNine) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json session = {{"fields", {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}}}};
  constexpr int kWrites = 50;
  for (int i = 0; i < kWrites; ++i)
    ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s" + std::to_string(i), session, owner).status, 200);
  cloud.stop_with(SIGKILL);
  cloud.start();
  for (int i = 0; i < kWrites; ++i)
    EXPECT_EQ(cloud.call("GET", "/sessionJoins/s" + std::to_string(i), nullptr, owner).status, 200) << i;
}

TEST(Durability, StopsCleanlyOnSigterm) {
  CloudProcess cloud;
  cloud.stop_with(SIGTERM);
  EXPECT_EQ(cloud.exit_status(), 0);
}

}  // namespace
}  // namespace tavrel::cloud
