#include "app/bridge/command_table.h"

#include <memory>

#include "app/cloud/invite_email.h"
#include "app/cloud/process_analysis.h"
#include "app/cloud/session_uplink.h"
#include "app/cloud/video_room.h"
#include "app/probes/keyboard_activity.h"
#include "app/probes/process_list.h"
#include "app/reports/qna_report.h"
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

Answer generate_qna_pdf(const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto entries = args.qna_entries("qnaEntries");
  if (!entries) return Answer::failure(entries.error());
  auto file_name = reports::generate_qna_pdf(session_id.value(), entries.value());
  if (!file_name) return Answer::failure(file_name.error());
  return Answer::success(file_name.value());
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

Answer analyze_processes_with_ai(const Arguments& args) {
  auto processes = args.process_list("processes");
  if (!processes) return Answer::failure(processes.error());
  auto items = cloud_connectors::analyze_processes_with_ai(std::string(settings::functions_base_url), processes.value());
  if (!items) return Answer::failure(items.error());
  return Answer::success(Json(items.value()));
}

Answer create_video_room(const Arguments& args) {
  auto session_name = args.optional_string("sessionName");
  if (!session_name) return Answer::failure(session_name.error());
  return from(cloud_connectors::create_video_room(std::string(settings::functions_base_url), session_name.value()));
}

}  // namespace

std::vector<Command> command_table() {
  // Watched from the start, so a key pressed before the first call counts;
  // the probe and its listening thread end with the table.
  std::shared_ptr<const probes::KeyboardActivity> keyboard = probes::KeyboardActivity::start();
  return {
      {"list_processes", CommandKind::Immediate, list_processes},
      {"get_input_activity", CommandKind::Immediate,
       [keyboard](const Arguments&) { return Answer::success(keyboard->typing_now()); }},
      {"generate_qna_pdf", CommandKind::Immediate, generate_qna_pdf},
      {"join_session_and_start_monitoring", CommandKind::Background, join_session_and_start_monitoring},
      {"update_candidate_processes", CommandKind::Background, update_candidate_processes},
      {"analyze_processes_with_ai", CommandKind::Background, analyze_processes_with_ai},
      {"send_invite_email", CommandKind::Background, send_invite_email},
      {"create_video_room", CommandKind::Background, create_video_room},
  };
}

}  // namespace tavrel::bridge
