#include "app/bridge/arguments.h"

namespace tavrel::bridge {
namespace {

std::string_view type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

std::string expected(std::string_view what, const Json& value) {
  return "expected " + std::string(what) + ", found " + std::string(type_name(value));
}

}  // namespace

const Json* Arguments::find(std::string_view name) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

Error Arguments::missing(std::string_view name) const {
  return {"command " + std::string(command_) + " is missing the required argument " + std::string(name)};
}

Error Arguments::invalid(std::string_view name, std::string_view reason) const {
  return {"invalid argument " + std::string(name) + " for command " + std::string(command_) + ": " +
          std::string(reason)};
}

Result<std::string> Arguments::string(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_string()) return invalid(name, expected("a string", *value));
  return value->get<std::string>();
}

Result<std::optional<std::string>> Arguments::optional_string(std::string_view name) const {
  const Json* value = find(name);
  if (!value || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) return invalid(name, expected("a string", *value));
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::vector<probes::ProcessInfo>> Arguments::process_list(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_array()) return invalid(name, expected("an array", *value));
  std::vector<probes::ProcessInfo> processes;
  processes.reserve(value->size());
  for (size_t i = 0; i < value->size(); ++i) {
    const Json& element = (*value)[i];
    const std::string where = "element " + std::to_string(i) + ": ";
    if (!element.is_object()) return invalid(name, where + expected("an object", element));
    probes::ProcessInfo process;
    for (auto [member, target] : {std::pair{"pid", &process.pid}, std::pair{"name", &process.name}}) {
      auto it = element.find(member);
      if (it == element.end()) return invalid(name, where + "missing member " + member);
      if (!it->is_string()) return invalid(name, where + "member " + member + " " + expected("a string", *it));
      *target = it->get<std::string>();
    }
    processes.push_back(std::move(process));
  }
  return processes;
}

Result<cloud_connectors::EmailPayload> Arguments::email_payload(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_object()) return invalid(name, expected("an object", *value));
  cloud_connectors::EmailPayload payload;
  for (auto [member, target] :
       {std::pair{"to", &payload.to}, std::pair{"session_id", &payload.session_id},
        std::pair{"session_name", &payload.session_name}, std::pair{"inviter_name", &payload.inviter_name}}) {
    auto it = value->find(member);
    if (it == value->end()) return invalid(name, std::string("missing member ") + member);
    if (!it->is_string()) return invalid(name, std::string("member ") + member + " " + expected("a string", *it));
    *target = it->get<std::string>();
  }
  if (auto it = value->find("session_password"); it != value->end() && !it->is_null()) {
    if (!it->is_string()) return invalid(name, "member session_password " + expected("a string or null", *it));
    payload.session_password = it->get<std::string>();
  }
  return payload;
}

Result<std::vector<reports::QnaEntry>> Arguments::qna_entries(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_array()) return invalid(name, expected("an array", *value));
  std::vector<reports::QnaEntry> entries(value->size());
  for (size_t i = 0; i < value->size(); ++i) {
    const Json& element = (*value)[i];
    const std::string where = "element " + std::to_string(i) + ": ";
    if (!element.is_object()) return invalid(name, where + expected("an object", element));
    reports::QnaEntry& entry = entries[i];
    for (auto [member, target] : {std::pair{"question", &entry.question}, std::pair{"answer", &entry.answer},
                                  std::pair{"askedBy", &entry.asked_by}, std::pair{"createdAt", &entry.created_at}}) {
      auto it = element.find(member);
      if (it == element.end()) return invalid(name, where + "missing member " + member);
      if (!it->is_string()) return invalid(name, where + "member " + member + " " + expected("a string", *it));
      *target = it->get<std::string>();
    }
  }
  return entries;
}

}  // namespace tavrel::bridge
