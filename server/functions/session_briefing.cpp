#include "server/functions/session_briefing.h"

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

}  // namespace

std::string session_briefing(const Json& fields) {
  std::string name = rules::string_field(fields, record::name);
  std::string status = rules::string_field(fields, record::status);
  std::string text = "Session \"" + name + "\" is " + (status.empty() ? "of unknown status" : status) + ".";
  if (const std::string created = timestamp_of(fields, record::created_at); !created.empty())
    text += " It was created at " + created + ".";

  const Json& candidates = rules::array_values(rules::field(fields, record::candidates));
  if (candidates.empty()) {
    text += " No candidate has joined yet.";
    return text;
  }
  size_t flagged = 0;
  std::string history;
  for (const auto& candidate : candidates) {
    const Json& entry = rules::map_fields(candidate);
    const std::string who = candidate_label(entry);
    const size_t running = rules::array_values(rules::field(entry, candidate_entry::processes)).size();
    text += " " + who + " is in the session with " + std::to_string(running) + " running processes";
    if (const std::string seen = timestamp_of(entry, candidate_entry::last_update); !seen.empty())
      text += " (last update " + seen + ")";
    text += ".";
    for (const auto& item : rules::array_values(rules::field(entry, candidate_entry::suspicious_process_history))) {
      const Json& process = rules::map_fields(item);
      ++flagged;
      history += "\n- " + rules::string_field(process, history_entry::name) + " (pid " +
                 rules::string_field(process, history_entry::pid) + ") on " + who + "'s machine, first detected at " +
                 timestamp_of(process, history_entry::detected_at);
    }
  }
  if (flagged == 0) return text + " No suspicious process has been flagged.";
  return text + " Flagged processes, in the order they were first detected:" + history;
}

}  // namespace tavrel::cloud::functions
