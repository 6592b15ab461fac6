#include "server/net/client_network.h"

#include <gtest/gtest.h>

namespace tavrel::cloud::net {
namespace {

TEST(ClientNetwork, CountsAnIpv6ClientByIts64AndAnIpv4ClientByItsAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [address, network] : cases) EXPECT_EQ(client_network(address), network) << address;
}

TEST(ClientNetwork, KnowsLoopbackAddressesInEitherFamily) {
  for (const char* address : {"127.0.0.1", "127.0.0.2", "::1", "::ffff:127.0.0.1"})
    EXPECT_TRUE(is_loopback_address(address)) << address;
  for (const char* address : {"192.0.2.7", "2001:db8::1", "", "localhost"})
    EXPECT_FALSE(is_loopback_address(address)) << address;
}

}  // namespace
}  // namespace tavrel::cloud::net
