#include "app/bridge/command_table.h"

#include <memory>

#include "app/connectors/invite_email.h"
#include "app/connectors/process_analysis.h"
#include "app/connectors/session_uplink.h"
#include "app/connectors/video_room.h"
#include "app/integrity/integrity_check.h"
#include "app/probes/keyboard_activity.h"
#include "app/probes/process_list.h"
#include "app/reports/evidence_report.h"
#include "app/reports/qna_report.h"
#include "tavrel/settings.h"

namespace tavrel::bridge {
namespace {

Json to_json(const std::vector<probes::ProcessInfo>& processes) {
  Json list = Json::array();
  for (const auto& p : processes) list.push_back(Json{{"pid", p.pid}, {"name", p.name}});
  return list;
}

Work list_processes(const Arguments&) {
  auto processes = probes::list_processes();
  if (!processes) return Answer::failure(processes.error());
  return Answer::success(to_json(processes.value()));
}

Work generate_qna_pdf(const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto entries = args.qna_entries("qnaEntries");
  if (!entries) return Answer::failure(entries.error());
  auto file_name = reports::generate_qna_pdf(session_id.value(), entries.value());
  if (!file_name) return Answer::failure(file_name.error());
  return Answer::success(file_name.value());
}

// Answers where the file went, so the page can say so and offer its folder.
Work generate_session_report(const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto report = args.evidence_report("report");
  if (!report) return Answer::failure(report.error());
  auto saved = reports::generate_session_report(session_id.value(), report.value());
  if (!saved) return Answer::failure(saved.error());
  return Answer::success(Json{{"fileName", saved.value().file_name}, {"folder", saved.value().folder}});
}

Work open_report_folder(const Arguments&) {
  Status opened = reports::open_report_folder();
  return opened ? Answer::success(Json(nullptr)) : Answer::failure(opened.error());
}

Json to_json(const std::vector<integrity::Signal>& signals) {
  Json list = Json::array();
  for (const auto& s : signals)
    list.push_back(Json{{"key", s.key},
                        {"kind", s.kind},
                        {"severity", s.severity},
                        {"title", s.title},
                        {"process", s.process},
                        {"pid", s.pid},
                        {"evidence", s.evidence}});
  return list;
}

// On a worker: a look reads the display and /proc, which may take a few
// milliseconds; hashing goes on further off, on the check's own thread.
Work check_integrity(integrity::IntegrityCheck& check, const Arguments& args) {
  auto catalog = args.catalog("catalog");
  if (!catalog) return Answer::failure(catalog.error());
  auto processes = probes::list_processes();
  if (!processes) return Answer::failure(processes.error());
  return Answer::success(Json{{"catalogVersion", catalog.value().version},
                              {"signals", to_json(check.check(processes.value(), catalog.value()))}});
}

// The bridge sends the call; its outcome becomes the answer.
template <class T>
Outgoing outgoing(connectors::CloudCall<T> call) {
  return {std::move(call.request), [read = std::move(call.read)](const Result<http::Response>& response) {
            auto result = read(response);
            return result ? Answer::success(Json(result.value())) : Answer::failure(result.error());
          }};
}

const connectors::UplinkDependencies kUplink{probes::list_processes};

Work join_session_and_start_monitoring(const CloudEndpoints& endpoints, const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto user_id = args.string("userId");
  if (!user_id) return Answer::failure(user_id.error());
  auto call = connectors::join_session(endpoints.store, session_id.value(), user_id.value(), kUplink);
  if (!call) return Answer::failure(call.error());
  return outgoing(std::move(call).value());
}

Work update_candidate_processes(const CloudEndpoints& endpoints, const Arguments& args) {
  auto session_id = args.string("sessionId");
  if (!session_id) return Answer::failure(session_id.error());
  auto processes = args.process_list("processes");
  if (!processes) return Answer::failure(processes.error());
  return outgoing(
      connectors::update_candidate_processes(endpoints.store, session_id.value(), processes.value(), kUplink));
}

// The uplink timer calls every 3 seconds whether or not the last call has
// answered: while a session's write is out, only its newest list waits, and
// a list it replaces is answered as such at once. That answer succeeds: the
// call did nothing wrong, and a newer list stands in for its own.
const Answer kSupersededList = Answer::success("Candidate processes superseded by a newer list");

std::optional<std::string> by_session(const Json& args) {
  if (!args.is_object() || !args.contains("sessionId") || !args["sessionId"].is_string()) return std::nullopt;
  return args["sessionId"].get<std::string>();
}

Work send_invite_email(const CloudEndpoints& endpoints, const Arguments& args) {
  auto payload = args.email_payload("payload");
  if (!payload) return Answer::failure(payload.error());
  return outgoing(connectors::send_invite_email(endpoints.functions_base_url, payload.value()));
}

Work analyze_processes_with_ai(const CloudEndpoints& endpoints, const Arguments& args) {
  auto processes = args.process_list("processes");
  if (!processes) return Answer::failure(processes.error());
  return outgoing(connectors::analyze_processes_with_ai(endpoints.functions_base_url, processes.value()));
}

Work create_video_room(const CloudEndpoints& endpoints, const Arguments& args) {
  auto session_name = args.optional_string("sessionName");
  if (!session_name) return Answer::failure(session_name.error());
  return outgoing(connectors::create_video_room(endpoints.functions_base_url, session_name.value()));
}

// A cloud command bound to where it sends its requests.
std::function<Work(const Arguments&)> to(const CloudEndpoints& endpoints,
                                         Work (*command)(const CloudEndpoints&, const Arguments&)) {
  return [endpoints, command](const Arguments& args) { return command(endpoints, args); };
}

}  // namespace

CloudEndpoints CloudEndpoints::from_settings() {
  return {connectors::StoreEndpoint::from_settings(), std::string(settings::functions_base_url)};
}

std::vector<Command> command_table(const CloudEndpoints& endpoints) {
  // Watched from the start, so a key pressed before the first call counts;
  // the probe and its listening thread end with the table.
  std::shared_ptr<const probes::KeyboardActivity> keyboard = probes::KeyboardActivity::start();
  auto integrity = std::make_shared<integrity::IntegrityCheck>(keyboard);
  return {
      {"list_processes", CommandKind::Immediate, list_processes},
      {"get_input_activity", CommandKind::Immediate,
       [keyboard](const Arguments&) -> Work { return Answer::success(keyboard->typing_now()); }},
      // One look at a time: a page that asks faster than looks finish gets
      // the newest look, not a queue of stale ones.
      {"check_integrity", CommandKind::Background,
       [integrity](const Arguments& args) { return check_integrity(*integrity, args); },
       [](const Json&) { return std::optional<std::string>(""); }},
      {"generate_qna_pdf", CommandKind::Immediate, generate_qna_pdf},
      // On a worker: laying text out may first wait for the font cache.
      {"generate_session_report", CommandKind::Background, generate_session_report},
      {"open_report_folder", CommandKind::Immediate, open_report_folder},
      {"join_session_and_start_monitoring", CommandKind::Background, to(endpoints, join_session_and_start_monitoring)},
      {"update_candidate_processes", CommandKind::Background, to(endpoints, update_candidate_processes), by_session,
       kSupersededList},
      {"analyze_processes_with_ai", CommandKind::Background, to(endpoints, analyze_processes_with_ai)},
      {"send_invite_email", CommandKind::Background, to(endpoints, send_invite_email)},
      {"create_video_room", CommandKind::Background, to(endpoints, create_video_room)},
  };
}

}  // namespace tavrel::bridge
