// A folder of this process's own below the system's temporary folder, for
// what a target stores while it runs (databases, mails); it goes when the
// process exits, so replaying the seeds in `make test` leaves nothing
// behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrel::fuzzing {

inline const std::filesystem::path& scratch_folder() {
  // Never destroyed, so the exit handler may still read it.
  static const auto* folder = [] {
    auto* made =
        new std::filesystem::path(std::filesystem::temp_directory_path() / ("tavrel-fuzz-" + std::to_string(getpid())));
    std::filesystem::create_directories(*made);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_folder(), ec);
    });
    return made;
  }();
  return *folder;
}

}  // namespace tavrel::fuzzing
