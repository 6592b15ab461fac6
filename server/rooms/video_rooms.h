// Self-hosted video rooms on Janus's VideoRoom: made by /createVideoRoom,
// entered by the session's owner and joined candidates only, reached
// through tavrel-cloud's own origin, removed with their session.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/auth/attempt_limiter.h"
#include "server/net/http.h"
#include "server/net/work_pool.h"
#include "server/rooms/janus_api.h"
#include "server/rooms/relay_load.h"
#include "server/rooms/room_passes.h"
#include "server/rooms/room_table.h"
#include "server/rules/caller.h"
#include "server/store/engine/document_store.h"

namespace tavrel::cloud::rooms {

// How tavrel-cloud reaches its Janus, whose secrets never leave the server,
// and what the room page is handed. Secrets come from the configuration or
// the environment and are never logged.
struct JanusOptions {
  JanusEndpoint endpoint;
  std::string turn_url;  // a TURN server the room page may use
  std::string turn_username;
  std::string turn_credential;
  std::string room_page_dir;  // the built room page
};

using Identify = std::function<ApiResult<rules::Caller>(const net::Request&)>;

struct RoomSettings {
  JanusOptions janus;
  std::string room_prefix;                  // "<public origin>/rooms/"
  std::vector<std::string> parent_origins;  // the interface's, which may frame the page
};

class VideoRooms {
 public:
  // Rooms one account holds at once: several sessions running side by side,
  // and a few whose sessions were left without ending (their rooms go with
  // the records, which the owner's dashboard deletes within the day).
  static constexpr size_t kRoomsPerAccount = 8;

  static ApiResult<std::unique_ptr<VideoRooms>> open(const std::filesystem::path& file, store::DocumentStore& store,
                                                     Identify identify, RoomSettings settings);

  // /createVideoRoom for a signed-in caller.
  net::Reply create(const net::Request& request, const std::string& session_name);
  // Everything under /rooms/: the page, /enter and the relay to Janus.
  net::Reply handle(const net::Request& request);
  // /mintRoomJoinLink, whose JSON body is `body`.
  net::Reply mint_join_link(const net::Request& request, const nlohmann::json& body);
  // Called after every commit: a session deleted or expired takes its room along.
  void follow(const store::CommitResult& commit);
  // At start-up: rooms whose session no longer exists (or has expired) go.
  void remove_orphans();

  // The path the log shows for `path`: a ticket in it is left out.
  static std::string loggable_path(const std::string& path);

 private:
  VideoRooms(std::unique_ptr<RoomTable> table, store::DocumentStore& store, Identify identify, RoomSettings settings);

  net::Reply enter(const net::Request& request, const std::string& name);
  net::Reply relay(const net::Request& request, const std::string& name, std::string_view ticket_and_rest);
  // The session record that holds this room, when the room's creator owns
  // it: another user's record naming the same URL gains nothing.
  store::DocumentRef session_of(Room& room);
  // The participant a request speaks for, or why it may not enter.
  struct Participant {
    std::string uid;
    std::string display_name;
  };
  ApiResult<Participant> participant(const net::Request& request, Room& room);
  // Whether `uid` takes part in the room's session, which is still on.
  bool takes_part(Room& room, const std::string& uid);
  // A revoked ticket's Janus sessions end, taking its holder out of the call.
  void end_janus_sessions(const std::vector<Ticket>& revoked);
  void remove(const Room& room, const std::string& why);
  // Rooms no session claimed within the grace go, checked at every
  // creation and at most once a minute otherwise.
  void remove_unclaimed(int64_t now);

  std::unique_ptr<RoomTable> table_;
  store::DocumentStore& store_;
  Identify identify_;
  RoomSettings settings_;
  JanusEndpoint janus_;
  RoomPasses passes_;
  RelayLoad load_;
  // Rooms being made on Janus, by account: they count towards its limit.
  std::map<std::string, size_t> rooms_being_made_;
  int64_t unclaimed_checked_at_ = 0;
  // Each entry costs a request to Janus: a limit per account, and one per
  // client network loose enough for a whole room entering from one office.
  auth::AttemptLimiter entries_by_account_{20, 60};
  auth::AttemptLimiter entries_by_client_{60, 60};
  auth::AttemptLimiter failed_entries_by_client_{30, 60};
  // Removals call Janus: off the handlers' thread, one at a time.
  net::WorkPool removals_{1, 1024};
};

}  // namespace tavrel::cloud::rooms
