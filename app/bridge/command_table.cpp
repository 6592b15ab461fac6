#include "app/bridge/command_table.h"

#include "app/probes/process_list.h"

namespace tavrel::bridge {
namespace {

Json to_json(const std::vector<probes::ProcessInfo>& processes) {
  Json list = Json::array();
  for (const auto& p : processes) list.push_back(Json{{"pid", p.pid}, {"name", p.name}});
  return list;
}

Answer list_processes(const Arguments&) {
  auto processes = probes::list_processes();
  if (!processes) return Answer::failure(processes.error());
  return Answer::success(to_json(processes.value()));
}

}  // namespace

std::vector<Command> command_table() {
  return {
      {"list_processes", CommandKind::Immediate, list_processes},
  };
}

}  // namespace tavrel::bridge
