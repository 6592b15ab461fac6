#include "app/probes/process_list.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "common/text/utf8.h"

extern char** environ;

namespace tavrel::probes {
namespace {

// Runs the command with stdin and stderr on /dev/null and returns its
// standard output, or nothing when it cannot be started.
std::optional<std::string> capture_stdout(const char* const argv[]) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  pid_t child = 0;
  const int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawn_error != 0) {
    close(pipe_fds[0]);
    return std::nullopt;
  }

  std::string output;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_fds[0]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return output;
}

}  // namespace

Result<std::vector<ProcessInfo>> list_processes() {
  static constexpr const char* kArgv[] = {"ps", "-axo", "pid,args", nullptr};
  auto output = capture_stdout(kArgv);
  if (!output) return Error{"Failed to run ps"};
  return parse_ps_output(*output);
}

std::vector<ProcessInfo> parse_ps_output(std::string_view output) {
  const std::string text = text::decode_utf8_lossy(output);
  std::vector<ProcessInfo> processes;
  std::string_view rest = text;
  bool header = true;
  while (!rest.empty()) {
    const size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (std::exchange(header, false)) continue;

    line = text::trim_unicode_whitespace(line);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    processes.push_back(
        {std::string(line.substr(0, space)), std::string(text::trim_unicode_whitespace(line.substr(space + 1)))});
  }
  return processes;
}

}  // namespace tavrel::probes
