// The offline analyzer: a catalog of software that matters in a monitored
// interview, matched against a process list without any model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::cloud::functions {

struct ProcessEntry {
  std::string pid;
  std::string name;  // the full command line
};

struct Finding {
  std::string_view category;
  std::string_view tool;
  std::vector<std::string> pids;  // in list order
};

// The catalog's tools found in `processes`, in catalog order.
std::vector<Finding> find_known_software(const std::vector<ProcessEntry>& processes);

// A heading line, then one "- " line per finding, or one "- " line saying
// that nothing was found.
std::string offline_verdict(const std::vector<ProcessEntry>& processes);

}  // namespace tavrel::cloud::functions
