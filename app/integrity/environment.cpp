#include "app/integrity/environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "common/text/ascii.h"

extern char** environ;

namespace tavrel::integrity {
namespace {

std::string first_line_of(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// `systemd-detect-virt --vm` prints the hypervisor's name, or "none".
std::string detect_virt() {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("systemd-detect-virt"), const_cast<char*>("--vm"), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; started && (n = read(fds[0], buffer, sizeof buffer)) > 0 && out.size() < 4096;)
    out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (started) waitpid(pid, nullptr, 0);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out == "none" ? std::string{} : out;
}

}  // namespace

std::string hypervisor_in_dmi(std::string_view vendor, std::string_view product) {
  const std::string text = text::ascii_lower(std::string(vendor) + " " + std::string(product));
  static const std::pair<const char*, const char*> kKnown[] = {{"qemu", "QEMU"},
                                                               {"kvm", "KVM"},
                                                               {"vmware", "VMware"},
                                                               {"virtualbox", "VirtualBox"},
                                                               {"innotek", "VirtualBox"},
                                                               {"xen", "Xen"},
                                                               {"parallels", "Parallels"},
                                                               {"bochs", "Bochs"},
                                                               {"virtual machine", "Hyper-V"},
                                                               {"amazon ec2", "Amazon EC2"},
                                                               {"google compute engine", "Google Compute Engine"}};
  for (const auto& [fragment, name] : kKnown)
    if (text.find(fragment) != std::string::npos) return name;
  return {};
}

std::string virtual_machine() {
  if (std::string found = detect_virt(); !found.empty()) return found;
  return hypervisor_in_dmi(first_line_of("/sys/class/dmi/id/sys_vendor"),
                           first_line_of("/sys/class/dmi/id/product_name"));
}

int x_display_number(std::string_view display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= display.size()) return -1;
  int number = 0;
  size_t at = colon + 1;
  for (; at < display.size() && display[at] >= '0' && display[at] <= '9'; ++at) {
    number = number * 10 + (display[at] - '0');
    if (number > 65535) return -1;
  }
  return at == colon + 1 ? -1 : number;
}

std::vector<RemoteServer> remote_servers_in(const std::vector<std::string>& socket_tables, int display) {
  // Socket table lines: "sl local_address rem_address st ...", addresses as
  // hex IP:port, st 0A for listening and 01 for an established connection.
  std::map<unsigned, RemoteServer> by_port;
  std::map<unsigned, std::string> watched;
  if (display >= 0 && display < 100) watched[5900u + static_cast<unsigned>(display)] = "VNC";
  watched[3389] = "RDP";
  for (const auto& table : socket_tables) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      if (!(fields >> slot >> local >> remote >> state)) continue;
      const size_t colon = local.rfind(':');
      if (colon == std::string::npos) continue;
      char* end = nullptr;
      const unsigned long port = std::strtoul(local.c_str() + colon + 1, &end, 16);
      auto protocol = watched.find(static_cast<unsigned>(port));
      if (!end || *end || protocol == watched.end()) continue;
      if (state != "0A" && state != "01") continue;
      RemoteServer& server = by_port[protocol->first];
      server.protocol = protocol->second;
      server.port = protocol->first;
      server.connected = server.connected || state == "01";
    }
  }
  std::vector<RemoteServer> servers;
  for (auto& [_, server] : by_port) servers.push_back(std::move(server));
  return servers;
}

std::vector<RemoteServer> remote_servers(int display) {
  std::vector<std::string> tables;
  for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    tables.push_back(text.str());
  }
  return remote_servers_in(tables, display);
}

}  // namespace tavrel::integrity
