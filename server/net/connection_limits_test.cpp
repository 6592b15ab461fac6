#include "server/net/connection_limits.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::cloud::net {
namespace {

TEST(ConnectionLimits, CapsEachClientAndTheTotalAndGivesPlacesBack) {
  ConnectionLimits limits(5, 2);
  std::vector<ConnectionLimits::Place> held;
  for (int i = 0; i < 2; ++i) held.push_back(*limits.admit("203.0.113.1"));
  EXPECT_FALSE(limits.admit("203.0.113.1")) << "over the client's cap";
  held.push_back(*limits.admit("203.0.113.2"));
  held.push_back(*limits.admit(std::nullopt));  // loopback: the total only
  held.push_back(*limits.admit(std::nullopt));
  EXPECT_FALSE(limits.admit(std::nullopt)) << "over the total";
  EXPECT_FALSE(limits.admit("203.0.113.3")) << "over the total";

  held.erase(held.begin());                  // one of the first client's
  EXPECT_TRUE(limits.admit("203.0.113.1"));  // admitted, and given back at once
  held.clear();
  for (int i = 0; i < 5; ++i) held.push_back(*limits.admit(std::nullopt));
}

}  // namespace
}  // namespace tavrel::cloud::net
