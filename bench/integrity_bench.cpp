// What one integrity look costs beside the process list, once a second on
// the candidate's machine:
//   - the window probe's reading at 50 and 500 top-level windows (a tenth of
//     them kept above, which costs the detail requests), on an Xvfb of its own;
//   - the catalog matching (the shipped catalog) at 300 and 3,000 processes;
//   - looking up what each of this machine's processes runs, warm (hashes
//     cached), and the first, cold look's hashing on the check's own thread;
//   - the bytes a quiet machine's signals add to the candidate's entry.
//   integrity_bench [rounds]      (run from the project's root)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/integrity/catalog.h"
#include "app/integrity/signals.h"
#include "app/probes/process_list.h"
#include "app/probes/program_identity.h"
#include "app/probes/window_facts.h"
#include "bench/timing.h"

// After our own headers: Xlib defines None and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using tavrel::integrity::Catalog;
using tavrel::integrity::Observation;
using tavrel::integrity::ProcessSeen;

using tavrel::bench::median;
using tavrel::bench::time_ms;

template <class F>
double median_ms(int rounds, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) times.push_back(time_ms(f));
  return median(times);
}

pid_t start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string display;
  for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) display.push_back(c);
  close(fds[0]);
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return pid;
}

// `count` more mapped top-level windows, every tenth kept above.
void open_windows(Display* display, int count) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  for (int i = 0; i < count; ++i) {
    const Window w =
        XCreateSimpleWindow(display, DefaultRootWindow(display), (i * 7) % 1000, (i * 5) % 700, 200, 150, 0, 0, 0);
    XStoreName(display, w, "window");
    if (i % 10 == 0)
      XChangeProperty(display, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
    XMapWindow(display, w);
  }
  XSync(display, False);
}

Catalog shipped_catalog() {
  std::ifstream file("server/catalog/known-tools.json");
  std::stringstream text;
  text << file.rdbuf();
  auto catalog = Catalog::from_json(nlohmann::json::parse(text.str(), nullptr, false));
  if (!catalog) {
    std::fprintf(stderr, "integrity_bench: run from the project's root (%s)\n", catalog.error().c_str());
    std::exit(1);
  }
  return catalog.value();
}

// Processes like a desktop's: paths, arguments, identities with hashes.
std::vector<ProcessSeen> processes(int count) {
  std::vector<ProcessSeen> seen;
  for (int i = 0; i < count; ++i) {
    const std::string exe = "/usr/lib/program-" + std::to_string(i % 250) + "/bin/worker";
    seen.push_back({static_cast<pid_t>(1000 + i), exe + " --type=renderer --field-trial-handle=" + std::to_string(i),
                    tavrel::probes::ProgramIdentity{exe, std::string(64, 'a' + static_cast<char>(i % 6)), ""}});
  }
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
  const Catalog catalog = shipped_catalog();
  std::printf("integrity look, median of %d rounds\n", rounds);

  pid_t server = start_xvfb();
  Display* display = XOpenDisplay(nullptr);
  auto probe = tavrel::probes::WindowProbe::open();
  int open = 0;
  for (int windows : {50, 500}) {
    open_windows(display, windows - open);
    open = windows;
    size_t seen = 0;
    const double ms = median_ms(rounds, [&] { seen = probe->read().value().windows.size(); });
    std::printf("  window probe, %3d windows (%zu read): %.2f ms\n", windows, seen, ms);
  }
  probe.reset();
  XCloseDisplay(display);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  for (int count : {300, 3000}) {
    Observation o;
    o.processes = processes(count);
    size_t found = 0;
    const double ms = median_ms(rounds, [&] { found = tavrel::integrity::evaluate(o, catalog).size(); });
    std::printf("  catalog matching, %4d processes (%zu signals): %.3f ms\n", count, found, ms);
  }

  auto listed = tavrel::probes::list_processes();
  if (!listed) return 1;
  std::vector<pid_t> pids;
  for (const auto& p : listed.value()) pids.push_back(static_cast<pid_t>(std::atoi(p.pid.c_str())));
  tavrel::probes::ProgramIdentities identities;
  const double queued = time_ms([&] {
    for (pid_t pid : pids) (void)identities.identify(pid);
  });
  const double hashed = time_ms([&] { identities.wait_until_idle(); });
  const double warm = median_ms(rounds, [&] {
    for (pid_t pid : pids) (void)identities.identify(pid);
  });
  std::printf(
      "  program identity, this machine's %zu processes: first look %.2f ms (hashing %.0f ms more on its own "
      "thread), warm %.2f ms\n",
      pids.size(), queued, hashed, warm);

  // A quiet machine: no signals at all, or the one a virtual machine always has.
  nlohmann::json quiet = nlohmann::json::array();
  nlohmann::json vm = nlohmann::json::array({{{"key", "virtualMachine"},
                                              {"kind", "virtualMachine"},
                                              {"severity", "notice"},
                                              {"title", "Virtual machine"},
                                              {"process", ""},
                                              {"pid", ""},
                                              {"evidence", "kvm"},
                                              {"firstSeen", "2026-12-18T03:00:00.000Z"}}});
  std::printf("  entry growth when nothing is flagged: %zu bytes, on a virtual machine %zu bytes\n",
              std::string("\"integritySignals\":").size() + quiet.dump().size(),
              std::string("\"integritySignals\":").size() + vm.dump().size());
  return 0;
}
