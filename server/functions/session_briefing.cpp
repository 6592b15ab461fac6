#include "server/functions/session_briefing.h"

#include <initializer_list>
#include <string_view>

#include "common/text/ascii.h"
#include "server/rules/field_access.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::functions {
namespace {

using store::Json;
namespace record = session_record::fields;
namespace candidate_entry = session_record::candidate_entry;
namespace history_entry = session_record::suspicious_history_entry;

std::string timestamp_of(const Json& fields, const std::string& name) {
  const Json* v = rules::field(fields, name);
  return v && v->contains("timestampValue") ? (*v)["timestampValue"].get<std::string>() : std::string();
}

std::string candidate_label(const Json& entry) {
  const std::string email = rules::string_field(entry, candidate_entry::email);
  return email.empty() ? "candidate " + rules::string_field(entry, candidate_entry::user_id) : email;
}

bool mentions_any(const std::string& lowered, std::initializer_list<std::string_view> words) {
  for (const auto word : words)
    if (lowered.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

std::string SessionBriefing::text() const {
  std::string all = state;
  for (const std::string* part : {&candidates, &flagged})
    if (!part->empty()) all += " " + *part;
  return all;
}

SessionBriefing session_briefing(const Json& fields, const std::string& viewer) {
  SessionBriefing briefing;
  const std::string name = rules::string_field(fields, record::name);
  const std::string status = rules::string_field(fields, record::status);
  briefing.state = "Session \"" + name + "\" is " + (status.empty() ? "of unknown status" : status) + ".";
  if (const std::string created = timestamp_of(fields, record::created_at); !created.empty())
    briefing.state += " It was created at " + created + ".";

  // Whatever is told here may reach the shared log and the model: nothing
  // of another candidate.
  const bool owner = rules::string_field(fields, record::user_id) == viewer;
  std::vector<const Json*> shown;
  for (const auto& candidate : rules::array_values(rules::field(fields, record::candidates))) {
    const Json& entry = rules::map_fields(candidate);
    if (owner || rules::string_field(entry, candidate_entry::user_id) == viewer) shown.push_back(&entry);
  }
  if (shown.empty()) {
    briefing.candidates = owner ? "No candidate has joined yet." : "You have no monitoring entry in this session yet.";
    briefing.flagged = "No suspicious process has been flagged.";
    return briefing;
  }
  size_t flagged = 0;
  std::string history;
  for (const Json* entry : shown) {
    const std::string who = candidate_label(*entry);
    const size_t running = rules::array_values(rules::field(*entry, candidate_entry::processes)).size();
    if (!briefing.candidates.empty()) briefing.candidates += " ";
    briefing.candidates += who + " is in the session with " + std::to_string(running) + " running processes";
    if (const std::string seen = timestamp_of(*entry, candidate_entry::last_update); !seen.empty())
      briefing.candidates += " (last update " + seen + ")";
    briefing.candidates += ".";
    for (const auto& item : rules::array_values(rules::field(*entry, candidate_entry::suspicious_process_history))) {
      const Json& process = rules::map_fields(item);
      ++flagged;
      history += "\n- " + rules::string_field(process, history_entry::name) + " (pid " +
                 rules::string_field(process, history_entry::pid) + ") on " + who + "'s machine, first detected at " +
                 timestamp_of(process, history_entry::detected_at);
    }
  }
  briefing.flagged = flagged == 0 ? "No suspicious process has been flagged."
                                  : "Flagged processes, in the order they were first detected:" + history;
  return briefing;
}

std::string offline_answer(const SessionBriefing& briefing, const std::string& question) {
  const std::string asked = tavrel::text::ascii_lower(question);
  std::string answer;
  const auto add = [&](const std::string& part) {
    if (!part.empty()) answer += " " + part;
  };
  if (mentions_any(asked, {"session", "status", "start", "creat", "end", "expire", "active", "wait", "when", "time"}))
    add(briefing.state);
  if (mentions_any(asked, {"candidate", "join", "who", "process", "running", "app", "program", "machine", "online"}))
    add(briefing.candidates);
  if (mentions_any(asked, {"flag", "suspicious", "cheat", "detect", "alert", "process", "app", "program", "tool"}))
    add(briefing.flagged);
  if (answer.empty())
    return "No AI model is configured on this server, so it answers only questions about this session's "
           "monitoring: its status, its candidates, their processes and what was flagged.";
  return "No AI model is configured on this server, so this answer comes from the session's own monitoring data." +
         answer;
}

}  // namespace tavrel::cloud::functions
