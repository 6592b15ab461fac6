// /createVideoRoom: a new room at the configured video provider (Daily),
// answered as {"room":{"url":…,"name":…}}.
#pragma once

#include <string>

#include "server/functions/function_gate.h"

namespace tavrel::cloud::functions {

// The key comes from the configuration or the environment and is never logged.
struct VideoOptions {
  std::string provider;  // empty: no video rooms; or "daily"
  std::string api_base = "https://api.daily.co/v1";
  std::string api_key;
};

// What Daily accepts as a room name (letters, digits, "-" and "_", at most
// 41 characters), made from the session's name, with a random tail so that
// two sessions of the same name never share a room.
std::string daily_room_name(std::string_view session_name);

class CreateVideoRoom {
 public:
  explicit CreateVideoRoom(VideoOptions options) : options_(std::move(options)) {}

  net::Reply handle(const net::Request& request);

 private:
  VideoOptions options_;
  FunctionGate gate_{10, 16 * 1024};
};

}  // namespace tavrel::cloud::functions
