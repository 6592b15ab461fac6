// Which program a process really runs, whatever it calls itself: the file
// behind /proc/<pid>/exe, its SHA-256, and for apps packaged with Electron
// the name in their own package.json. A renamed copy of a tool is still
// that tool.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

namespace tavrel::probes {

struct ProgramIdentity {
  std::string executable;    // the path the kernel ran, " (deleted)" and all
  std::string sha256;        // lower-case hex; empty until hashed, or when unreadable
  std::string packaged_app;  // an Electron app's productName or name; empty for other programs
};

// A file is the same file while its device, inode, size and change time
// are: a rewrite in place changes the change time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t changed_ns = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The name an Electron (or Chromium-packaged) app's own package gives it:
// `resources/app.asar`'s package.json, or `resources/app/package.json`,
// beside the executable. Empty when there is none.
std::string packaged_app_name(const std::string& executable_folder);

// The name a package.json gives; empty for text that is not one.
std::string name_in_package_json(const std::string& text);

// Identifies processes; hashes and package names are worked out once per
// file identity on a thread of its own, so asking never waits on a disk.
class ProgramIdentities {
 public:
  ProgramIdentities();
  ~ProgramIdentities();
  ProgramIdentities(const ProgramIdentities&) = delete;
  ProgramIdentities& operator=(const ProgramIdentities&) = delete;

  // Nothing when the process is gone or not ours to look at. A file not yet
  // hashed comes back with an empty sha256 and is hashed for a later call.
  std::optional<ProgramIdentity> identify(pid_t pid);

  // Waits until every file asked about so far is hashed; for tests and the
  // benchmark's warm start.
  void wait_until_idle();

 private:
  struct Known {
    std::string sha256;
    std::string packaged_app;
    bool done = false;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<FileIdentity, Known> known_;
  std::deque<std::pair<FileIdentity, std::string>> queue_;  // identity and a path that opens it
  bool busy_ = false;
  bool stopping_ = false;
  std::thread hasher_;  // last: starts once everything it uses exists
};

}  // namespace tavrel::probes
