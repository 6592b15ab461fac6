#include "app/cloud/video_room.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "common/http/http_client.h"

namespace tavrel::cloud_connectors {

Result<std::string> create_video_room(const std::string& functions_base_url,
                                      const std::optional<std::string>& session_name) {
  using Json = nlohmann::json;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const std::string room_name = session_name.value_or("tavrel-" + std::to_string(now.count()));

  http::Request request;
  request.method = "POST";
  request.url = functions_base_url + "/createVideoRoom";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = Json{{"sessionName", room_name}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  request.connect_timeout = std::chrono::seconds(15);
  request.total_timeout = std::chrono::seconds(60);
  auto response = http::send(request);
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
