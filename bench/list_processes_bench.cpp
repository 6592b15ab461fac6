// The cost of one list_processes call end to end inside the host (dispatch,
// ps, parsing, the JSON answer the page receives) against running
// `ps -axo pid,args` alone, as a ratio of medians measured in the same run.
//   list_processes_bench [rounds]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bridge/command_table.h"
#include "bench/timing.h"

extern char** environ;

namespace {

// ps alone: start it, read all it prints, wait for it.
size_t run_ps_alone() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const char* argv[] = {"ps", "-axo", "pid,args", nullptr};
  pid_t child;
  if (posix_spawnp(&child, "ps", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[65536];
  size_t total = 0;
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return total;
}

size_t run_in_host(const tavrel::bridge::Dispatcher& dispatcher) {
  size_t size = 0;
  dispatcher.dispatch("list_processes", tavrel::bridge::Json::object(),
                      [&](tavrel::bridge::Answer answer) { size = answer.to_json().dump().size(); });
  return size;
}

using tavrel::bench::median;
using tavrel::bench::time_ms;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 201;
  const tavrel::bridge::Dispatcher dispatcher(tavrel::bridge::command_table(), 1);
  std::vector<double> alone, host;
  run_ps_alone();
  run_in_host(dispatcher);
  // Interleaved, so both see the same machine load.
  for (int i = 0; i < rounds; ++i) {
    alone.push_back(time_ms(run_ps_alone));
    host.push_back(time_ms([&] { run_in_host(dispatcher); }));
  }
  const double a = median(alone), h = median(host);
  std::printf("processes listed: %zu bytes of answer\n", run_in_host(dispatcher));
  std::printf("ps alone:            median %.3f ms over %d runs\n", a, rounds);
  std::printf("list_processes call: median %.3f ms over %d runs\n", h, rounds);
  std::printf("ratio: %.3f (target: at most 1.15)\n", h / a);
  return 0;
}
