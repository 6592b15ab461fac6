#include "app/bridge/arguments.h"

#include <algorithm>
#include <utility>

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

Result<connectors::EmailPayload> Arguments::email_payload(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_object()) return invalid(name, expected("an object", *value));
  connectors::EmailPayload payload;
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

Result<reports::EvidenceReport> Arguments::evidence_report(std::string_view name) const {
  using reports::LineStyle;
  static constexpr std::pair<std::string_view, LineStyle> kStyles[] = {{"title", LineStyle::Title},
                                                                       {"heading", LineStyle::Heading},
                                                                       {"text", LineStyle::Text},
                                                                       {"item", LineStyle::Item},
                                                                       {"note", LineStyle::Note}};
  const Json* value = find(name);
  if (!value) return missing(name);
  if (!value->is_object()) return invalid(name, expected("an object", *value));
  reports::EvidenceReport report;
  auto title = value->find("title");
  if (title == value->end() || !title->is_string()) return invalid(name, "member title is not a string");
  report.title = title->get<std::string>();
  auto lines = value->find("lines");
  if (lines == value->end() || !lines->is_array()) return invalid(name, "member lines is not an array");
  for (size_t i = 0; i < lines->size(); ++i) {
    const Json& element = (*lines)[i];
    const std::string where = "line " + std::to_string(i) + ": ";
    if (!element.is_object()) return invalid(name, where + expected("an object", element));
    auto text = element.find("text");
    auto style = element.find("style");
    if (text == element.end() || !text->is_string()) return invalid(name, where + "member text is not a string");
    if (style == element.end() || !style->is_string()) return invalid(name, where + "member style is not a string");
    const auto known = std::find_if(std::begin(kStyles), std::end(kStyles),
                                    [&](const auto& entry) { return entry.first == style->get<std::string>(); });
    if (known == std::end(kStyles)) return invalid(name, where + "unknown style " + style->get<std::string>());
    report.lines.push_back({known->second, text->get<std::string>()});
  }
  return report;
}

Result<integrity::Catalog> Arguments::catalog(std::string_view name) const {
  const Json* value = find(name);
  if (!value) return missing(name);
  auto catalog = integrity::Catalog::from_json(*value);
  if (!catalog) return invalid(name, catalog.error());
  return catalog;
}

}  // namespace tavrel::bridge
