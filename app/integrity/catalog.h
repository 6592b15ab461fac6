// The deployment's catalog of known tools, as the page fetched it from
// tavrel-cloud at join: per tool its category and the ways to recognise it.
// Every recogniser is compared in lower case.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/result.h"

namespace tavrel::integrity {

struct KnownTool {
  std::string name;
  std::string category;                     // interviewAssistant, aiChat, remoteAccess, screenCapture, vmGuestTools
  std::vector<std::string> name_fragments;  // anywhere in the command line
  std::vector<std::string> executables;     // the executable's file name, or the command's first word's
  std::vector<std::string> packages;        // the name an app's own package gives it
  std::vector<std::string> sha256s;         // the executable's bytes
  std::vector<std::string> window_classes;  // WM_CLASS of a window the process owns
};

struct Catalog {
  std::string version;
  std::vector<KnownTool> tools;
  // Each recogniser of a whole name to the first tool that lists it, so a
  // look at thousands of processes asks a table, not every tool, of each.
  using Index = std::unordered_map<std::string, size_t>;
  Index by_sha256, by_package, by_executable, by_window_class;

  // The catalog's JSON form (see server/catalog/known-tools.json); unknown
  // members are ignored, so a newer catalog still reads.
  static Result<Catalog> from_json(const nlohmann::json& json);
};

}  // namespace tavrel::integrity
