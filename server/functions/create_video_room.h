// /createVideoRoom: a new room at the configured video provider (Daily or
// Janus), answered as {"room":{"url":…,"name":…}}.
#pragma once

#include <string>

#include "server/functions/function_gate.h"

namespace tavrel::cloud::rooms {
class VideoRooms;
}

namespace tavrel::cloud::functions {

// Who makes the rooms; with Daily, its REST API and key (never logged).
struct VideoOptions {
  std::string provider;  // empty: no video rooms; "daily" or "janus"
  std::string api_base = "https://api.daily.co/v1";
  std::string api_key;
};

// What Daily accepts as a room name (letters, digits, "-" and "_", at most
// 41 characters), made from the session's name, with a random tail so that
// two sessions of the same name never share a room.
std::string daily_room_name(std::string_view session_name);

// Rooms come from Daily, or from Janus through `rooms` (null for Daily).
class CreateVideoRoom {
 public:
  CreateVideoRoom(VideoOptions options, rooms::VideoRooms* rooms) : options_(std::move(options)), rooms_(rooms) {}

  net::Reply handle(const net::Request& request);
  // /mintRoomJoinLink: a Janus room's single-use link for a browser.
  net::Reply mint_join_link(const net::Request& request);

 private:
  VideoOptions options_;
  rooms::VideoRooms* rooms_;
  FunctionGate gate_{10, 16 * 1024};
  FunctionGate link_gate_{30, 16 * 1024};
};

}  // namespace tavrel::cloud::functions
