#include "server/functions/ai_model.h"

#include "common/http/http_client.h"
#include "common/json/reader.h"

namespace tavrel::cloud::functions {
namespace {

using Json = store::Json;

std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Walks a path of object members and array indexes to a string.
const Json* string_at(const Json& root, std::initializer_list<std::variant<const char*, size_t>> path) {
  const Json* at = &root;
  for (const auto& step : path) {
    if (const char* const* name = std::get_if<const char*>(&step)) {
      if (!at->is_object() || !at->contains(*name)) return nullptr;
      at = &(*at)[*name];
    } else {
      const size_t index = std::get<size_t>(step);
      if (!at->is_array() || at->size() <= index) return nullptr;
      at = &(*at)[index];
    }
  }
  return at->is_string() ? at : nullptr;
}

}  // namespace

Json generate_content_answer(const std::string& text) {
  return {{"candidates", Json::array({{{"content", {{"role", "model"}, {"parts", Json::array({{{"text", text}}})}}},
                                       {"finishReason", "STOP"},
                                       {"index", 0}}})}};
}

Result<std::string> AiModel::complete(const std::string& system, const std::string& prompt) const {
  http::Request request;
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}};
  request.connect_timeout = std::chrono::seconds(15);
  request.total_timeout = std::chrono::seconds(120);
  const bool gemini = options_.provider == "gemini";
  if (gemini) {
    request.url = options_.base_url + "/models/" + options_.model + ":generateContent";
    request.headers.emplace_back("x-goog-api-key", options_.api_key);
    request.body =
        dump({{"systemInstruction", {{"parts", Json::array({{{"text", system}}})}}},
              {"contents", Json::array({{{"role", "user"}, {"parts", Json::array({{{"text", prompt}}})}}})}});
  } else {
    request.url = options_.base_url + "/chat/completions";
    if (!options_.api_key.empty()) request.headers.emplace_back("Authorization", "Bearer " + options_.api_key);
    request.body =
        dump({{"model", options_.model},
              {"messages",
               Json::array({{{"role", "system"}, {"content", system}}, {{"role", "user"}, {"content", prompt}}})}});
  }
  auto response = http::send(request);
  if (!response) return Error{"the model could not be reached: " + response.error()};
  const Json answer = json::read(response.value().body);
  if (response.value().status < 200 || response.value().status > 299) {
    const Json* message = string_at(answer, {"error", "message"});
    return Error{"the model answered status " + std::to_string(response.value().status) +
                 (message ? ": " + message->get<std::string>() : "")};
  }
  const Json* text = gemini ? string_at(answer, {"candidates", size_t{0}, "content", "parts", size_t{0}, "text"})
                            : string_at(answer, {"choices", size_t{0}, "message", "content"});
  if (!text) return Error{"the model's answer holds no text"};
  return text->get<std::string>();
}

}  // namespace tavrel::cloud::functions
