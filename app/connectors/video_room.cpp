#include "app/connectors/video_room.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/connectors/function_call.h"
#include "common/json/reader.h"

namespace tavrel::connectors {

CloudCall<std::string> create_video_room(const std::string& functions_base_url,
                                         const std::optional<std::string>& session_name) {
  using Json = nlohmann::json;
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  const std::string room_name = session_name.value_or("tavrel-" + std::to_string(now.count()));

  return {function_request(functions_base_url, "/createVideoRoom", Json{{"sessionName", room_name}},
                           std::chrono::seconds(60)),
          [](const Result<http::Response>& response) -> Result<std::string> {
            if (!response) return Error{"❌ Failed to call createVideoRoom: " + outside_text(response.error())};
            const http::Response& r = response.value();
            if (!is_success(r)) return Error{"❌ Server returned error: " + body_text(r)};
            // A 2xx body that broke off cannot be parsed: the client's account of why stands in for the parser's.
            if (!r.body_error.empty()) return Error{"❌ Failed to parse response: " + outside_text(r.body_error)};

            const Json answer = json::read(r.body);
            if (answer.is_discarded()) return Error{"❌ Failed to parse response: " + std::string(kNotJson)};
            if (answer.is_object() && answer.contains("room") && answer["room"].is_object() &&
                answer["room"].contains("url") && answer["room"]["url"].is_string())
              return answer["room"]["url"].get<std::string>();
            return Error{"❌ Malformed response: missing room URL"};
          }};
}

}  // namespace tavrel::connectors
