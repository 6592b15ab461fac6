// Facts of the machine around the session: whether it is a virtual machine
// and which remote-desktop servers listen for this display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::integrity {

// What kind of virtual machine this is ("kvm", "QEMU", …), or empty for
// real hardware. systemd-detect-virt first, then the firmware's DMI vendor
// and product names. Asked once: a machine does not change kind.
std::string virtual_machine();

// From DMI vendor and product texts, the hypervisor they name; empty for
// hardware of its own.
std::string hypervisor_in_dmi(std::string_view vendor, std::string_view product);

struct RemoteServer {
  std::string protocol;  // "VNC" or "RDP"
  unsigned port = 0;
  bool connected = false;  // someone is watching now
};

// The VNC server of X display `display` (port 5900 + display) and any RDP
// server (3389), from the kernel's socket tables (/proc/net/tcp, tcp6).
std::vector<RemoteServer> remote_servers(int display);

// The same, from the tables' text, for tests.
std::vector<RemoteServer> remote_servers_in(const std::vector<std::string>& socket_tables, int display);

// The number of the X display DISPLAY names (":1.0" is 1); -1 for none.
int x_display_number(std::string_view display);

}  // namespace tavrel::integrity
