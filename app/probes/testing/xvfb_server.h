// A real X server of the test's own (Xvfb) on a display it picks itself,
// so tests running side by side never share one; DISPLAY names it while
// it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tavrel::probes::fixtures {

// Starts `argv` with stderr to /dev/null; 0 when it cannot be started.
inline pid_t spawn_quietly(const std::vector<std::string>& argv, int close_fd = -1, int stdout_fd = -1) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

inline void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

class XvfbServer {
 public:
  // -displayfd lets the server pick a free display and tell us which one.
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn_quietly(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, fds[0]);
    close(fds[1]);
    for (char c; pid_ && read(fds[0], &c, 1) == 1 && c != '\n';) display_.push_back(c);
    close(fds[0]);
    if (!display_.empty()) setenv("DISPLAY", (":" + display_).c_str(), 1);
  }
  ~XvfbServer() { stop(pid_); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return !display_.empty(); }
  void stop_now() { stop(pid_); }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace tavrel::probes::fixtures
