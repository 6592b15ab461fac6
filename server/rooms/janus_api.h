// The few calls tavrel-cloud itself makes to Janus's HTTP API: making and
// removing VideoRoom rooms. Each call is a short Janus session of its own
// (create, attach the plugin, one message, destroy), blocking, so it runs
// off the thread that runs handlers.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"

namespace tavrel::cloud::rooms {

struct JanusEndpoint {
  std::string url = "http://127.0.0.1:8088/janus";
  std::string api_secret;  // may be empty when Janus has none
  std::string admin_key;   // the VideoRoom plugin's, needed to create rooms
  std::string record_dir;  // where rooms record, when the deployment asks; empty: never
};

// What Janus knows of one of our rooms; the secret and pin never leave
// tavrel-cloud but for the pin in a participant's /enter answer.
struct RoomKeys {
  int64_t janus_id = 0;
  std::string secret;
  std::string pin;
};

// Makes the room; one that already exists with this id counts as made, so
// the call also brings a room back after Janus restarted.
Status create_janus_room(const JanusEndpoint& janus, const RoomKeys& room);
// Removes the room; one Janus no longer has counts as removed.
Status destroy_janus_room(const JanusEndpoint& janus, const RoomKeys& room);
// Ends a participant's Janus session, which leaves the room with it; one
// Janus no longer has counts as ended.
Status destroy_janus_session(const JanusEndpoint& janus, uint64_t session);

}  // namespace tavrel::cloud::rooms
