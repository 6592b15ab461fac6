#include "server/functions/create_video_room.h"

#include <sodium.h>

#include "common/http/http_client.h"
#include "common/json/reader.h"
#include "common/time/clock.h"
#include "server/rooms/video_rooms.h"

namespace tavrel::cloud::functions {
namespace {

using Json = store::Json;

// Rooms outlive the session's hour a little, then Daily removes them.
constexpr int64_t kRoomLifetime = 2 * 3600;

bool fits_daily(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string random_tail(size_t length) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tail(length, ' ');
  for (char& c : tail) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return tail;
}

}  // namespace

std::string daily_room_name(std::string_view session_name) {
  std::string base;
  for (const char c : session_name) {
    if (fits_daily(c))
      base += c;
    else if (!base.empty() && base.back() != '-')
      base += '-';
    if (base.size() == 30) break;
  }
  while (!base.empty() && base.back() == '-') base.pop_back();
  if (base.empty()) base = "tavrel";
  return base + "-" + random_tail(10);
}

net::Reply CreateVideoRoom::handle(const net::Request& request) {
  auto body = gate_.admit(request);
  if (!body) return net::Response::error(body.failure());
  if (options_.provider.empty())
    return net::Response::error(ApiError::unavailable(
        "Video rooms are not available: this server has no video provider configured (see --video-provider)."));

  const std::string name = daily_room_name(string_member(body.value(), "sessionName"));
  if (rooms_) return rooms_->create(request, name);
  return net::DeferredReply{[options = options_, name] {
    http::Request create;
    create.method = "POST";
    create.url = options.api_base + "/rooms";
    create.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + options.api_key}};
    create.body = Json{{"name", name},
                       {"privacy", "public"},
                       {"properties", {{"exp", time::now_seconds() + kRoomLifetime}, {"eject_at_room_exp", true}}}}
                      .dump();
    create.connect_timeout = std::chrono::seconds(15);
    create.total_timeout = std::chrono::seconds(60);
    auto response = http::send(create);
    if (!response)
      return net::Response::error(
          ApiError::unavailable("The video provider could not be reached: " + response.error()));
    const Json room = json::read(response.value().body);
    const bool ok = response.value().status >= 200 && response.value().status <= 299;
    if (!ok || !room.is_object() || !room.contains("url") || !room["url"].is_string()) {
      std::string why = "status " + std::to_string(response.value().status);
      if (room.is_object() && room.contains("info") && room["info"].is_string())
        why += ": " + room["info"].get<std::string>();
      return net::Response::error(ApiError::unavailable("The video provider did not make the room (" + why + ")."));
    }
    return net::Response::json(
        {{"room", {{"url", room["url"]}, {"name", json::string_or(room, "name", name).value_or(name)}}}});
  }};
}

net::Reply CreateVideoRoom::mint_join_link(const net::Request& request) {
  auto body = link_gate_.admit(request);
  if (!body) return net::Response::error(body.failure());
  if (!rooms_) return net::Response::error(ApiError::not_found("This server makes no rooms of its own."));
  return rooms_->mint_join_link(request, body.value());
}

}  // namespace tavrel::cloud::functions
