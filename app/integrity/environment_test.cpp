#include "app/integrity/environment.h"

#include <gtest/gtest.h>

namespace tavrel::integrity {
namespace {

TEST(Environment, TheDisplaysNumberIsReadFromAnyFormOfDisplay) {
  EXPECT_EQ(x_display_number(":0"), 0);
  EXPECT_EQ(x_display_number(":12.0"), 12);
  EXPECT_EQ(x_display_number("localhost:3"), 3);
  EXPECT_EQ(x_display_number(""), -1);
  EXPECT_EQ(x_display_number(":"), -1);
  EXPECT_EQ(x_display_number("wayland-0"), -1);
}

TEST(Environment, VncOfThisDisplayAndRdpAreFoundListeningOrWatched) {
  const std::string header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n";
  // Ports 5901 (170D), 5900 (170C), 3389 (0D3D), 8080 (1F90).
  const std::string tcp = header +
                          "   0: 00000000:170D 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000\n"
                          "   1: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000\n"
                          "   2: 0100007F:170D 0100007F:A2C4 01 00000000:00000000 00:00000000 00000000  1000\n"
                          "   3: 0100007F:A2C4 0100007F:170C 01 00000000:00000000 00:00000000 00000000  1000\n";
  const std::string tcp6 =
      header + "   0: 00000000000000000000000000000000:0D3D 00000000000000000000000000000000:0000 0A 0:0 0:0 0 0\n";
  auto servers = remote_servers_in({tcp, tcp6}, 1);
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].protocol, "RDP");
  EXPECT_FALSE(servers[0].connected);
  EXPECT_EQ(servers[1].protocol, "VNC");
  EXPECT_EQ(servers[1].port, 5901u);
  EXPECT_TRUE(servers[1].connected);
  // Display 0's server is not listening: a client's connection to a VNC
  // server elsewhere is not one.
  auto for_display_0 = remote_servers_in({tcp}, 0);
  EXPECT_TRUE(for_display_0.empty());
  EXPECT_TRUE(remote_servers_in({"", "garbage\nmore garbage here x y\n"}, 0).empty());
}

TEST(Environment, DmiNamesTheHypervisorOrNothing) {
  EXPECT_EQ(hypervisor_in_dmi("QEMU", "Standard PC (Q35 + ICH9, 2009)"), "QEMU");
  EXPECT_EQ(hypervisor_in_dmi("innotek GmbH", "VirtualBox"), "VirtualBox");
  EXPECT_EQ(hypervisor_in_dmi("VMware, Inc.", "VMware Virtual Platform"), "VMware");
  EXPECT_EQ(hypervisor_in_dmi("Microsoft Corporation", "Virtual Machine"), "Hyper-V");
  EXPECT_EQ(hypervisor_in_dmi("LENOVO", "20XW0026GE"), "");
  EXPECT_EQ(hypervisor_in_dmi("", ""), "");
}

}  // namespace
}  // namespace tavrel::integrity
