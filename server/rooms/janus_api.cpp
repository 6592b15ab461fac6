#include "server/rooms/janus_api.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "common/http/http_client.h"
#include "common/json/reader.h"

namespace tavrel::cloud::rooms {
namespace {

using Json = nlohmann::json;

// VideoRoom's error codes for a room that does (not) exist.
constexpr int kNoSuchRoom = 426;
constexpr int kRoomExists = 427;
// Janus's own error code for a session it does not hold.
constexpr int kNoSuchSession = 458;

std::string transaction_id() {
  unsigned char bytes[9];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// One request of the Janus API; its answer when Janus says "success".
// `error_code`, when given, receives the code of Janus's refusal.
Result<Json> janus_call(const JanusEndpoint& janus, const std::string& path, Json message, int* error_code = nullptr) {
  message["transaction"] = transaction_id();
  if (!janus.api_secret.empty()) message["apisecret"] = janus.api_secret;
  http::Request request;
  request.method = "POST";
  request.url = janus.url + path;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = message.dump();
  request.connect_timeout = std::chrono::seconds(5);
  request.total_timeout = std::chrono::seconds(20);
  auto response = http::send(request);
  if (!response) return Error{"Janus could not be reached at " + janus.url + ": " + response.error()};
  Json answer = json::read(response.value().body);
  if (!answer.is_object()) return Error{"Janus answered status " + std::to_string(response.value().status)};
  if (json::string_or(answer, "janus", "") != "success") {
    const auto error = answer.find("error");
    if (error_code && error != answer.end() && error->is_object()) {
      const auto code = error->find("code");
      if (code != error->end() && code->is_number_integer()) *error_code = code->get<int>();
    }
    const auto reason = error == answer.end() ? std::nullopt : json::string_or(*error, "reason", "no reason");
    return Error{"Janus refused: " + reason.value_or("")};
  }
  return answer;
}

// The id of the session or handle Janus made, 0 when its answer has none.
uint64_t made_id(const Json& answer) {
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_object()) return 0;
  const auto id = data->find("id");
  return id != data->end() && id->is_number_unsigned() ? id->get<uint64_t>() : 0;
}

// The member `name` of `object` when it is an object, else {}.
const Json& object_member(const Json& object, const char* name) {
  static const Json kEmpty = Json::object();
  const auto it = object.is_object() ? object.find(name) : object.end();
  return it != object.end() && it->is_object() ? *it : kEmpty;
}

// Sends one VideoRoom request in a Janus session of its own; the plugin's
// answer.
Result<Json> videoroom_request(const JanusEndpoint& janus, const Json& body) {
  auto session = janus_call(janus, "", {{"janus", "create"}});
  if (!session) return session.failure();
  const std::string session_path = "/" + std::to_string(made_id(session.value()));
  Result<Json> outcome = Error{"no answer"};
  if (auto handle = janus_call(janus, session_path, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}})) {
    const std::string handle_path = session_path + "/" + std::to_string(made_id(handle.value()));
    auto answer = janus_call(janus, handle_path, {{"janus", "message"}, {"body", body}});
    if (!answer)
      outcome = answer.failure();
    else
      outcome = object_member(object_member(answer.value(), "plugindata"), "data");
  } else {
    outcome = handle.failure();
  }
  (void)janus_call(janus, session_path, {{"janus", "destroy"}});
  return outcome;
}

Status plugin_status(const Result<Json>& answer, int tolerated) {
  if (!answer) return answer.failure();
  const auto code_member = answer.value().find("error_code");
  const int64_t code =
      code_member != answer.value().end() && code_member->is_number_integer() ? code_member->get<int64_t>() : 0;
  if (code == 0 || code == tolerated) return Done{};
  return Error{"Janus's VideoRoom refused (" + std::to_string(code) +
               "): " + json::string_or(answer.value(), "error", "").value_or("")};
}

}  // namespace

Status create_janus_room(const JanusEndpoint& janus, const RoomKeys& room) {
  // notify_joining: everyone is announced, not only those who publish, so
  // a participant without camera or microphone is still seen by name.
  // Rooms record only where the deployment asks, and lock_record keeps a
  // participant from changing that (to a file of their naming) without the
  // room's secret.
  Json body = {{"request", "create"}, {"room", room.janus_id},  {"secret", room.secret},
               {"pin", room.pin},     {"publishers", 16},       {"is_private", true},
               {"permanent", false},  {"notify_joining", true}, {"record", !janus.record_dir.empty()},
               {"lock_record", true}};
  if (!janus.record_dir.empty()) body["rec_dir"] = janus.record_dir;
  if (!janus.admin_key.empty()) body["admin_key"] = janus.admin_key;
  return plugin_status(videoroom_request(janus, body), kRoomExists);
}

Status destroy_janus_room(const JanusEndpoint& janus, const RoomKeys& room) {
  return plugin_status(
      videoroom_request(janus, {{"request", "destroy"}, {"room", room.janus_id}, {"secret", room.secret}}),
      kNoSuchRoom);
}

Status destroy_janus_session(const JanusEndpoint& janus, uint64_t session) {
  int code = 0;
  auto ended = janus_call(janus, "/" + std::to_string(session), {{"janus", "destroy"}}, &code);
  if (!ended && code != kNoSuchSession) return ended.failure();
  return Done{};
}

}  // namespace tavrel::cloud::rooms
