#include "app/connectors/process_analysis.h"

#include <nlohmann/json.hpp>

#include "app/connectors/function_call.h"
#include "common/json/reader.h"
#include "common/text/utf8.h"

namespace tavrel::connectors {
namespace {

using Json = nlohmann::ordered_json;

// candidates[0].content.parts[0].text, when every step has its type.
const Json* verdict_text(const Json& answer) {
  if (!answer.is_object() || !answer.contains("candidates")) return nullptr;
  const Json& candidates = answer["candidates"];
  if (!candidates.is_array() || candidates.empty() || !candidates[0].is_object()) return nullptr;
  if (!candidates[0].contains("content") || !candidates[0]["content"].is_object()) return nullptr;
  const Json& content = candidates[0]["content"];
  if (!content.contains("parts")) return nullptr;
  const Json& parts = content["parts"];
  if (!parts.is_array() || parts.empty() || !parts[0].is_object() || !parts[0].contains("text")) return nullptr;
  return parts[0]["text"].is_string() ? &parts[0]["text"] : nullptr;
}

bool is_item_prefix(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

std::vector<std::string> recommendation_items(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = text::trim_unicode_whitespace(line);
    if (!line.starts_with('-') && !line.starts_with("1.")) continue;
    for (size_t before = 0; before != line.size();) {
      before = line.size();
      while (!line.empty() && is_item_prefix(line.front())) line.remove_prefix(1);
      line = text::trim_unicode_whitespace(line);  // the end is already trimmed
    }
    items.emplace_back(line);
  }
  return items;
}

CloudCall<std::vector<std::string>> analyze_processes_with_ai(const std::string& functions_base_url,
                                                              const std::vector<probes::ProcessInfo>& processes) {
  Json list = Json::array();
  for (const auto& p : processes) list.push_back(Json{{"pid", p.pid}, {"name", p.name}});
  // A hosted model may think for a while, hence the generous bound.
  return {
      function_request(functions_base_url, "/analyzeProcesses", Json{{"processes", list}}, std::chrono::seconds(180)),
      [](const Result<http::Response>& response) -> Result<std::vector<std::string>> {
        if (!response) return Error{"❌ Cloud function error: " + outside_text(response.error())};
        // The whole body is read here, so one that broke off is a broken transfer.
        if (!response.value().body_error.empty())
          return Error{"❌ Cloud function error: " + outside_text(response.value().body_error)};
        const Json answer = json::read(response.value().body);
        if (answer.is_discarded()) return Error{"❌ Failed to parse JSON: " + std::string(kNotJson)};
        const Json* verdict = verdict_text(answer);
        if (!verdict) return Error{"❌ Malformed Gemini response"};
        return recommendation_items(verdict->get_ref<const std::string&>());
      }};
}

}  // namespace tavrel::connectors
