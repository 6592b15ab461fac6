#pragma once

#include <string>

namespace tavrel::probes {

// One running process: its id and full command line, both as `ps` printed them.
struct ProcessInfo {
  std::string pid;
  std::string name;

  bool operator==(const ProcessInfo&) const = default;
};

}  // namespace tavrel::probes
