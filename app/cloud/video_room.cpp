#include "app/cloud/video_room.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/cloud/function_call.h"

namespace tavrel::cloud_connectors {

Result<std::string> create_video_room(const std::string& functions_base_url,
                                      const std::optional<std::string>& session_name) {
  using Json = nlohmann::json;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const std::string room_name = session_name.value_or("tavrel-" + std::to_string(now.count()));

  auto response = call_function(functions_base_url, "/createVideoRoom", Json{{"sessionName", room_name}},
                                std::chrono::seconds(60));
  if (!response) return Error{"❌ Failed to call createVideoRoom: " + response.error()};
  const http::Response& r = response.value();
  // The body always arrives as bytes here, so it can always be read.
  if (r.status < 200 || r.status > 299) return Error{"❌ Server returned error: " + r.body};

  Json answer;
  try {
    answer = Json::parse(r.body);
  } catch (const Json::exception& e) {
    return Error{std::string("❌ Failed to parse response: ") + e.what()};
  }
  if (answer.is_object() && answer.contains("room") && answer["room"].is_object() && answer["room"].contains("url") &&
      answer["room"]["url"].is_string())
    return answer["room"]["url"].get<std::string>();
  return Error{"❌ Malformed response: missing room URL"};
}

}  // namespace tavrel::cloud_connectors
