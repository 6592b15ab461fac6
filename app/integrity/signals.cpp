#include "app/integrity/signals.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "app/probes/overlay_rule.h"
#include "common/text/ascii.h"

namespace tavrel::integrity {
namespace {

using text::ascii_lower;

std::string file_name(std::string_view path) {
  constexpr std::string_view deleted = " (deleted)";
  if (path.ends_with(deleted)) path.remove_suffix(deleted.size());
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The program a process runs, by the name people know it by: the
// executable's file name, or the command's first word where the executable
// cannot be read.
std::string program_name(const ProcessSeen& p) {
  if (p.identity && !p.identity->executable.empty()) return file_name(p.identity->executable);
  return file_name(std::string_view(p.command_line).substr(0, p.command_line.find(' ')));
}

struct Match {
  size_t tool;
  std::string how;
};

const size_t* lookup(const Catalog::Index& index, const std::string& key) {
  if (key.empty()) return nullptr;
  auto found = index.find(key);
  return found == index.end() ? nullptr : &found->second;
}

// Which tool a process is, by its strongest recogniser: its bytes, its
// package, its executable's name, its command's first word, a window it
// owns, a fragment of its command line.
std::optional<Match> match(const Catalog& catalog, const ProcessSeen& p, const std::string& lower_command,
                           const std::vector<std::string>& lower_classes) {
  if (p.identity) {
    if (auto* t = lookup(catalog.by_sha256, p.identity->sha256))
      return Match{*t, "SHA-256 of " + p.identity->executable};
    if (auto* t = lookup(catalog.by_package, ascii_lower(p.identity->packaged_app)))
      return Match{*t, "packaged app " + p.identity->packaged_app};
    if (auto* t = lookup(catalog.by_executable, ascii_lower(file_name(p.identity->executable))))
      return Match{*t, "executable " + p.identity->executable};
  }
  const std::string first_word = file_name(std::string_view(lower_command).substr(0, lower_command.find(' ')));
  if (auto* t = lookup(catalog.by_executable, first_word)) return Match{*t, "command " + first_word};
  for (const auto& cls : lower_classes)
    if (auto* t = lookup(catalog.by_window_class, cls)) return Match{*t, "window class " + cls};
  for (size_t t = 0; t < catalog.tools.size(); ++t)
    for (const auto& fragment : catalog.tools[t].name_fragments)
      if (lower_command.find(fragment) != std::string::npos) return Match{t, "name contains " + fragment};
  return std::nullopt;
}

const char* const kCategoryOrder[] = {"interviewAssistant", "aiChat", "remoteAccess", "screenCapture", "vmGuestTools"};

}  // namespace

std::string severity_of(const std::string& kind) {
  if (kind == "hiddenOverlay" || kind == "interviewAssistant") return "alert";
  if (kind == "remoteAccess" || kind == "remoteServer" || kind == "screenCapture" || kind == "aiChat") return "warning";
  if (kind == "typingNow") return "state";
  return "notice";
}

std::vector<Signal> evaluate(const Observation& o, const Catalog& catalog) {
  std::vector<Signal> signals;
  auto add = [&signals](Signal s) {
    s.severity = severity_of(s.kind);
    signals.push_back(std::move(s));
  };

  std::unordered_map<pid_t, const ProcessSeen*> by_pid;
  for (const auto& p : o.processes) by_pid.emplace(p.pid, &p);
  std::unordered_map<pid_t, std::vector<std::string>> classes_by_pid;
  for (const auto& w : o.display.windows) {
    if (w.pid && !w.wm_class.empty()) classes_by_pid[*w.pid].push_back(ascii_lower(w.wm_class));
    if (!probes::is_hidden_overlay(w, o.own_pid)) continue;
    const std::string pid = w.pid ? std::to_string(*w.pid) : "";
    auto owner = w.pid ? by_pid.find(*w.pid) : by_pid.end();
    std::string process = owner != by_pid.end() ? program_name(*owner->second) : "";
    if (process.empty()) process = w.wm_class.empty() ? "unknown program" : w.wm_class;
    std::string evidence = probes::overlay_traits(w.traits);
    if (!w.title.empty()) evidence += "; titled \"" + w.title + "\"";
    if (w.pid_source == probes::PidSource::ClientClaim) evidence += "; owner as the window claims it";
    add({"hiddenOverlay|" + process + "|" + pid, "hiddenOverlay", "", "Hidden overlay", process, pid, evidence});
  }

  // One signal per tool: its first process, and how many it runs.
  struct Found {
    const ProcessSeen* first;
    std::string how;
    size_t processes = 0;
  };
  std::map<const KnownTool*, Found> found;
  static const std::vector<std::string> kNoClasses;
  for (const auto& p : o.processes) {
    if (p.pid == o.own_pid) continue;
    const std::string lower = ascii_lower(p.command_line);
    auto classes = classes_by_pid.find(p.pid);
    auto matched = match(catalog, p, lower, classes == classes_by_pid.end() ? kNoClasses : classes->second);
    if (!matched) continue;
    auto [entry, added] = found.try_emplace(&catalog.tools[matched->tool], Found{&p, std::move(matched->how)});
    ++entry->second.processes;
  }
  // Catalog order within each category, categories in their fixed order.
  std::vector<const KnownTool*> tools;
  for (const auto& tool : catalog.tools)
    if (found.contains(&tool)) tools.push_back(&tool);
  auto rank = [](const KnownTool* t) {
    return std::find(std::begin(kCategoryOrder), std::end(kCategoryOrder), t->category) - std::begin(kCategoryOrder);
  };
  std::stable_sort(tools.begin(), tools.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
  for (const KnownTool* tool : tools) {
    const Found& f = found.at(tool);
    std::string evidence = f.how;
    if (f.processes > 1) evidence += " (" + std::to_string(f.processes) + " processes)";
    add({tool->category + "|" + tool->name, tool->category, "", tool->name, program_name(*f.first),
         std::to_string(f.first->pid), evidence});
  }

  for (const auto& server : o.remote_servers)
    add({"remoteServer|" + server.protocol, "remoteServer", "", server.protocol + " server on this display", "", "",
         (server.connected ? "someone connected to port " : "listening on port ") + std::to_string(server.port)});
  if (!o.virtual_machine.empty())
    add({"virtualMachine", "virtualMachine", "", "Virtual machine", "", "", o.virtual_machine});
  if (o.display.connected_outputs > 1)
    add({"severalDisplays", "severalDisplays", "", "Several displays", "", "",
         std::to_string(o.display.connected_outputs) + " displays connected"});
  if (o.display.limited)
    add({"windowChecksLimited", "windowChecksLimited", "", "Window checks limited on this desktop", "", "",
         *o.display.limited});
  if (o.typing) add({"typingNow", "typingNow", "", "Typing now", "", "", "a key pressed in the last 3 seconds"});
  return signals;
}

}  // namespace tavrel::integrity
