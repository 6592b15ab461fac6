#include "app/bridge/command_table.h"

#include "app/cloud/invite_email.h"
#include "app/cloud/session_uplink.h"
#include "app/probes/process_list.h"
#include "tavrel/settings.h"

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

Answer from(const Result<std::string>& result) {
  return result ? Answer::success(result.value()) : Answer::failure(result.error());
}

const cloud_connectors::UplinkDependencies kUplink{probes::list_processes};

Answer join_session_and_start_monitoring(const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto user_id = args.string("userId");
  if (!user_id) return Answer::failure(user_id.error());
  return from(cloud_connectors::join_session(cloud_connectors::StoreEndpoint::from_settings(), session_id.value(),
                                             user_id.value(), kUplink));
}

Answer update_candidate_processes(const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto processes = args.process_list("processes");
  if (!processes) return Answer::failure(processes.error());
  return from(cloud_connectors::update_candidate_processes(cloud_connectors::StoreEndpoint::from_settings(),
                                                           session_id.value(), processes.value(), kUplink));
}

Answer send_invite_email(const Arguments& args) {
  auto payload = args.email_payload("payload");
  if (!payload) return Answer::failure(payload.error());
  return from(cloud_connectors::send_invite_email(std::string(settings::functions_base_url), payload.value()));
}

}  // namespace

std::vector<Command> command_table() {
  return {
      {"list_processes", CommandKind::Immediate, list_processes},
      {"join_session_and_start_monitoring", CommandKind::Background, join_session_and_start_monitoring},
      {"update_candidate_processes", CommandKind::Background, update_candidate_processes},
      {"send_invite_email", CommandKind::Background, send_invite_email},
  };
}

}  // namespace tavrel::bridge
