#include "app/integrity/integrity_check.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>

namespace tavrel::integrity {

IntegrityCheck::IntegrityCheck(std::shared_ptr<const probes::KeyboardActivity> keyboard)
    : keyboard_(std::move(keyboard)) {}

Observation IntegrityCheck::observe(const std::vector<probes::ProcessInfo>& processes) {
  std::call_once(opened_, [this] {
    windows_ = probes::WindowProbe::open();
    virtual_machine_ = virtual_machine();
  });
  Observation o;
  o.own_pid = getpid();
  if (auto display = windows_->read(); display.ok())
    o.display = std::move(display).value();
  else
    o.display.limited = "window checks limited on this desktop: " + display.error();
  o.processes.reserve(processes.size());
  for (const auto& p : processes) {
    ProcessSeen seen;
    const auto [end, error] = std::from_chars(p.pid.data(), p.pid.data() + p.pid.size(), seen.pid);
    if (error != std::errc{} || end != p.pid.data() + p.pid.size()) continue;
    seen.command_line = p.name;
    seen.identity = identities_.identify(seen.pid);
    o.processes.push_back(std::move(seen));
  }
  o.virtual_machine = virtual_machine_;
  const char* display = std::getenv("DISPLAY");
  o.remote_servers = remote_servers(x_display_number(display ? display : ""));
  o.typing = keyboard_ && keyboard_->typing_now();
  return o;
}

}  // namespace tavrel::integrity
