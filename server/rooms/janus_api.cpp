#include "server/rooms/janus_api.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "common/http/http_client.h"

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
  Json answer = Json::parse(response.value().body, nullptr, false);
  if (!answer.is_object()) return Error{"Janus answered status " + std::to_string(response.value().status)};
  if (answer.value("janus", "") != "success") {
    const Json& error = answer.value("error", Json::object());
    if (error_code && error.is_object()) *error_code = error.value("code", 0);
    return Error{"Janus refused: " + (error.is_object() ? error.value("reason", std::string("no reason")) : "")};
  }
  return answer;
}

// Sends one VideoRoom request in a Janus session of its own; the plugin's
// answer.
Result<Json> videoroom_request(const JanusEndpoint& janus, const Json& body) {
  auto session = janus_call(janus, "", {{"janus", "create"}});
  if (!session) return session.failure();
  const std::string session_path = "/" + std::to_string(session.value()["data"].value("id", int64_t{0}));
  Result<Json> outcome = Error{"no answer"};
  if (auto handle = janus_call(janus, session_path, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}})) {
    const std::string handle_path = session_path + "/" + std::to_string(handle.value()["data"].value("id", int64_t{0}));
    auto answer = janus_call(janus, handle_path, {{"janus", "message"}, {"body", body}});
    if (!answer)
      outcome = answer.failure();
    else
      outcome = answer.value().value("plugindata", Json::object()).value("data", Json::object());
  } else {
    outcome = handle.failure();
  }
  (void)janus_call(janus, session_path, {{"janus", "destroy"}});
  return outcome;
}

Status plugin_status(const Result<Json>& answer, int tolerated) {
  if (!answer) return answer.failure();
  const int code = answer.value().value("error_code", 0);
  if (code == 0 || code == tolerated) return Done{};
  return Error{"Janus's VideoRoom refused (" + std::to_string(code) + "): " + answer.value().value("error", "")};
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
