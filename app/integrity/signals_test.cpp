#include "app/integrity/signals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tavrel::integrity {
namespace {

constexpr pid_t kOwnPid = 10;

Catalog test_catalog() {
  return Catalog::from_json(nlohmann::json::parse(R"({"version":"t1","tools":[
      {"name":"Cluely","category":"interviewAssistant","nameFragments":["cluely"],"packages":["cluely"]},
      {"name":"AnyDesk","category":"remoteAccess","executables":["anydesk"],"windowClasses":["anydesk"]},
      {"name":"Renamed Tool","category":"aiChat","sha256":["ab12"]},
      {"name":"OBS Studio","category":"screenCapture","executables":["obs"]}]})"))
      .value();
}

ProcessSeen process(pid_t pid, std::string command, std::string executable = "", std::string sha = "",
                    std::string app = "") {
  ProcessSeen p{pid, std::move(command), std::nullopt};
  if (!executable.empty()) p.identity = probes::ProgramIdentity{std::move(executable), std::move(sha), std::move(app)};
  return p;
}

probes::WindowFacts overlay_window(pid_t pid) {
  probes::WindowFacts w;
  w.pid = pid;
  w.pid_source = probes::PidSource::Server;
  w.mapped = w.on_screen = true;
  w.width = 400, w.height = 300;
  w.title = "secret notes";
  w.traits = {.kept_above = true, .click_through = true, .translucent = true, .skips_taskbar = true};
  return w;
}

TEST(IntegritySignals, AnOverlayIsNamedByTheProgramBehindIt) {
  Observation o;
  o.own_pid = kOwnPid;
  o.processes = {process(77, "/usr/libexec/clock-applet --quiet", "/usr/libexec/clock-applet")};
  o.display.windows = {overlay_window(77), overlay_window(kOwnPid)};
  o.display.windows.push_back(overlay_window(78));
  o.display.windows.back().traits = {};  // an ordinary window, title and all
  o.display.windows.back().title = "private mail";
  const auto signals = evaluate(o, test_catalog());
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].kind, "hiddenOverlay");
  EXPECT_EQ(signals[0].severity, "alert");
  EXPECT_EQ(signals[0].title, "Hidden overlay");
  EXPECT_EQ(signals[0].process, "clock-applet");
  EXPECT_EQ(signals[0].pid, "77");
  EXPECT_EQ(signals[0].evidence,
            "above others, click-through, translucent, hidden from taskbar; titled \"secret notes\"");
}

TEST(IntegritySignals, AToolIsKnownWhateverItsExecutableIsCalled) {
  struct Case {
    const char* what;
    ProcessSeen process;
    std::string title, evidence;
  };
  const Case cases[] = {
      {"a renamed copy, by its bytes", process(5, "/tmp/notes", "/tmp/notes", "ab12"), "Renamed Tool",
       "SHA-256 of /tmp/notes"},
      {"an app folder, by its package", process(6, "/opt/x/updater --type=gpu", "/opt/x/updater", "ff", "Cluely"),
       "Cluely", "packaged app Cluely"},
      {"by its executable's name", process(7, "anydesk --service", "/usr/bin/anydesk"), "AnyDesk",
       "executable /usr/bin/anydesk"},
      {"by the command where the executable is not ours to read", process(8, "/usr/bin/obs"), "OBS Studio",
       "command obs"},
      {"by a name fragment", process(9, "/home/c/.local/Cluely-1.2/run"), "Cluely", "name contains cluely"},
  };
  for (const auto& c : cases) {
    Observation o;
    o.processes = {c.process};
    const auto signals = evaluate(o, test_catalog());
    ASSERT_EQ(signals.size(), 1u) << c.what;
    EXPECT_EQ(signals[0].title, c.title) << c.what;
    EXPECT_EQ(signals[0].evidence, c.evidence) << c.what;
  }
  // A short executable name is the whole name, not a fragment of others.
  Observation o;
  o.processes = {process(11, "/usr/bin/jobserver", "/usr/bin/jobserver")};
  EXPECT_TRUE(evaluate(o, test_catalog()).empty());
}

TEST(IntegritySignals, OneSignalPerToolAndTheMachinesOwn) {
  Observation o;
  o.own_pid = kOwnPid;
  o.processes = {process(20, "anydesk", "/usr/bin/anydesk"), process(21, "anydesk --tray", "/usr/bin/anydesk"),
                 process(22, "/usr/bin/xterm"), process(kOwnPid, "cluely-lookalike")};
  probes::WindowFacts anydesk_window;
  anydesk_window.pid = 22;
  anydesk_window.wm_class = "AnyDesk";
  o.display.windows = {anydesk_window};
  o.display.connected_outputs = 2;
  o.display.limited = "window checks limited on this desktop: Wayland";
  o.virtual_machine = "kvm";
  o.remote_servers = {{"VNC", 5900, true}};
  o.typing = true;
  const auto signals = evaluate(o, test_catalog());
  std::vector<std::string> seen;
  for (const auto& s : signals) seen.push_back(s.key + " " + s.severity + " " + s.evidence);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "remoteAccess|AnyDesk warning executable /usr/bin/anydesk (3 processes)",
                      "remoteServer|VNC warning someone connected to port 5900",
                      "virtualMachine notice kvm",
                      "severalDisplays notice 2 displays connected",
                      "windowChecksLimited notice window checks limited on this desktop: Wayland",
                      "typingNow state a key pressed in the last 3 seconds",
                  }));
}

TEST(IntegritySignals, AQuietMachineRaisesNothing) {
  Observation o;
  o.processes = {process(1, "/sbin/init", "/usr/lib/systemd/systemd"), process(2, "bash", "/usr/bin/bash")};
  o.display.connected_outputs = 1;
  EXPECT_TRUE(evaluate(o, test_catalog()).empty());
}

}  // namespace
}  // namespace tavrel::integrity
