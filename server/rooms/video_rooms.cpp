#include "server/rooms/video_rooms.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "common/time/clock.h"
#include "server/auth/password_hash.h"
#include "server/base/json_text.h"
#include "server/rooms/janus_relay.h"
#include "server/rooms/room_page.h"
#include "server/rules/access_policy.h"
#include "server/rules/field_access.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::rooms {
namespace {

using Json = nlohmann::json;

// A room made a moment ago may not have its session record yet: the
// interface writes it right after the room is made.
constexpr int64_t kUnclaimedRoomGrace = 600;

namespace record_field = session_record::fields;
using auth::random_token;
using tavrel::time::now_seconds;

ApiError not_a_participant() { return ApiError::permission_denied("You are not a participant of this session."); }

ApiError unreachable(const JanusEndpoint& janus, const std::string& why) {
  std::fprintf(stderr, "warning: the media server at %s: %s\n", janus.url.c_str(), why.c_str());
  return ApiError::unavailable(
      "Video rooms need the Janus media server, which could not be reached. Install Debian's \"janus\" package and "
      "start it beside tavrel-cloud (scripts/run.sh does both), or choose another --video-provider.");
}

bool is_session(const store::DocumentPath& path) {
  return path.segments().size() == 2 && path.collection_id() == "sessionJoins";
}

bool expired(const store::Document& session) {
  return rules::string_field(session.fields, record_field::status) == "expired";
}

// What Daily and we accept in a room name; anything else names no room.
bool plain_room_name(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

}  // namespace

ApiResult<std::unique_ptr<VideoRooms>> VideoRooms::open(const std::filesystem::path& file, store::DocumentStore& store,
                                                        Identify identify, RoomSettings settings) {
  auto table = RoomTable::open(file);
  if (!table) return table.failure();
  return std::unique_ptr<VideoRooms>(
      new VideoRooms(std::move(table).value(), store, std::move(identify), std::move(settings)));
}

VideoRooms::VideoRooms(std::unique_ptr<RoomTable> table, store::DocumentStore& store, Identify identify,
                       RoomSettings settings)
    : table_(std::move(table)),
      store_(store),
      identify_(std::move(identify)),
      settings_(std::move(settings)),
      janus_(settings_.janus.endpoint) {}

net::Reply VideoRooms::create(const net::Request& request, const std::string& room_name) {
  auto caller = identify_(request);
  if (!caller) return net::Response::error(caller.failure());
  if (!caller.value().signed_in())
    return net::Response::error(ApiError::unauthenticated("Sign in with a verified account to make a video room."));
  const int64_t now = now_seconds();
  remove_unclaimed(now);
  const std::string& uid = caller.value().uid();
  const auto being_made = rooms_being_made_.find(uid);
  const size_t held = table_->count_made_by(uid) + (being_made == rooms_being_made_.end() ? 0 : being_made->second);
  if (held >= kRoomsPerAccount)
    return net::Response::error(
        ApiError::resource_exhausted("An account holds at most " + std::to_string(kRoomsPerAccount) +
                                     " video rooms at once; end one of your video sessions to make another."));
  ++rooms_being_made_[uid];
  Room room{room_name, {}, uid, {}, now};
  // Janus takes room ids as JSON numbers; browsers read them as doubles.
  room.keys.janus_id =
      static_cast<int64_t>(randombytes_uniform(1u << 30)) * (1 << 22) + randombytes_uniform(1u << 22) + 1;
  room.keys.secret = random_token();
  room.keys.pin = random_token();
  const std::string url = settings_.room_prefix + room_name;
  return net::DeferredReply{[janus = janus_, keys = room.keys, url, room_name] {
                              if (auto made = create_janus_room(janus, keys); !made)
                                return net::Response::error(unreachable(janus, made.error()));
                              return net::Response::json({{"room", {{"url", url}, {"name", room_name}}}});
                            },
                            [this, room](net::Response made) {
                              if (--rooms_being_made_[room.creator] == 0) rooms_being_made_.erase(room.creator);
                              if (made.status != 200) return made;
                              if (auto kept = table_->add(room); !kept) {
                                remove(room, "it could not be kept");
                                return net::Response::error(kept.failure());
                              }
                              return made;
                            }};
}

net::Reply VideoRooms::handle(const net::Request& request) {
  if (const int64_t now = now_seconds(); now - unclaimed_checked_at_ >= 60) remove_unclaimed(now);
  std::string_view rest = std::string_view(request.path).substr(std::string_view("/rooms/").size());
  if (rest.starts_with("assets/")) {
    if (request.method != "GET") return net::Response::error(ApiError::not_found("No such resource."));
    return room_asset(settings_.janus.room_page_dir, rest.substr(7), settings_.parent_origins);
  }
  const size_t slash = rest.find('/');
  const std::string name(rest.substr(0, slash));
  const std::string_view after = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  if (!plain_room_name(name) || !table_->find(name)) return net::Response::error(ApiError::not_found("No such room."));
  if (after.empty() && request.method == "GET")
    return room_page(settings_.janus.room_page_dir, settings_.parent_origins);
  if (after == "/enter" && request.method == "POST") return enter(request, name);
  if (after.starts_with("/janus/")) return relay(request, name, after.substr(7));
  return net::Response::error(ApiError::not_found("No such resource."));
}

ApiResult<VideoRooms::Participant> VideoRooms::participant(const net::Request& request, Room& room) {
  const Json body = request.body.empty() ? Json::object() : read_json(request.body);
  if (!body.is_object()) return ApiError::invalid_argument("The request body must be a JSON object.");
  Participant who;
  if (const auto token = body.find("joinToken"); token != body.end()) {
    const auto link = token->is_string() ? passes_.redeem(token->get<std::string>(), now_seconds()) : std::nullopt;
    if (!link || link->room != room.name)
      return ApiError::unauthenticated("This join link is not valid: it works once, within two minutes.");
    who = {link->uid, link->display_name};
  } else {
    auto caller = identify_(request);
    if (!caller) return caller.failure();
    if (!caller.value().signed_in())
      return ApiError::unauthenticated("Sign in with a verified account to enter the room.");
    const auto& claims = *caller.value().claims;
    const auto name = claims.all.find("name");
    who = {claims.uid, name != claims.all.end() && name->is_string() && !name->get<std::string>().empty()
                           ? name->get<std::string>()
                           : claims.email};
  }
  if (!takes_part(room, who.uid)) return not_a_participant();
  return who;
}

bool VideoRooms::takes_part(Room& room, const std::string& uid) {
  const auto session = session_of(room);
  return session && !expired(*session) && rules::takes_part_in_session(session->fields, uid);
}

net::Reply VideoRooms::enter(const net::Request& request, const std::string& name) {
  const int64_t now = now_seconds();
  const auto too_many = [] {
    return net::Response::error(ApiError::resource_exhausted("Too many requests; try again in a minute."));
  };
  // Counted after the check, failures apart: a stranger's attempts from the
  // owner's address must not keep the session's people out of their room.
  auto room = table_->find(name);
  auto who = participant(request, *room);
  if (!who) {
    if (failed_entries_by_client_.blocked(request.client_network, now)) return too_many();
    failed_entries_by_client_.record(request.client_network, now);
    return net::Response::error(who.failure());
  }
  if (entries_by_client_.blocked(request.client_network, now) || entries_by_account_.blocked(who.value().uid, now))
    return too_many();
  entries_by_client_.record(request.client_network, now);
  entries_by_account_.record(who.value().uid, now);
  Json ice_servers = Json::array();
  if (!settings_.janus.turn_url.empty())
    ice_servers.push_back({{"urls", settings_.janus.turn_url},
                           {"username", settings_.janus.turn_username},
                           {"credential", settings_.janus.turn_credential}});
  Json answer = {{"janusPath", "/rooms/" + name + "/janus/" +
                                   passes_.issue_ticket(name, who.value().uid, who.value().display_name, now)},
                 {"room", room->keys.janus_id},
                 {"pin", room->keys.pin},
                 {"displayName", who.value().display_name},
                 {"iceServers", std::move(ice_servers)}};
  // Making the room again is a no-op while Janus has it, and brings it
  // back after Janus restarted.
  return net::DeferredReply{[janus = janus_, keys = room->keys, answer = std::move(answer)] {
    if (auto made = create_janus_room(janus, keys); !made)
      return net::Response::error(unreachable(janus, made.error()));
    return net::Response::json(answer);
  }};
}

net::Reply VideoRooms::relay(const net::Request& request, const std::string& name, std::string_view ticket_and_rest) {
  const size_t slash = ticket_and_rest.find('/');
  const std::string ticket_id(ticket_and_rest.substr(0, slash));
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : ticket_and_rest.substr(slash);
  Ticket* ticket = passes_.ticket(ticket_id);
  if (!ticket || ticket->room != name) return net::Response::error(not_a_participant());
  // Participation is checked again on every use: a record changed while
  // this server missed it (a restart, a write it did not see) cannot leave
  // a former participant in the call.
  auto room = table_->find(name);
  const int64_t now = now_seconds();
  if (RoomPasses::lapsed(*ticket, now) || !takes_part(*room, ticket->uid)) {
    end_janus_sessions({*passes_.revoke(ticket_id)});
    return net::Response::error(not_a_participant());
  }
  ticket->last_used = now;
  auto out = relay_request(janus_, *ticket, {room->keys.janus_id, ticket->display_name}, rest, request);
  if (!out) return net::Response::error(out.failure());
  RelayLoad::Call call{ticket_id, ticket->uid, name, request.method == "GET"};
  if (auto admitted = load_.admit(call); !admitted) return net::Response::error(admitted.failure());
  // Runs however the call ends (a full pool's 503 too), so the load is counted out.
  const bool creates_session = rest.empty();
  auto finish = [this, call = std::move(call), creates_session](net::Response answer) {
    load_.done(call);
    if (creates_session)
      if (auto id = created_session(answer.body))
        if (Ticket* still = passes_.ticket(call.ticket)) still->janus_sessions.insert(*id);
    return answer;
  };
  return net::DeferredReply{[janus = janus_, out = std::move(out).value()] {
                              auto answer = http::send(out);
                              if (!answer) return net::Response::error(unreachable(janus, answer.error()));
                              return net::Response::text(static_cast<int>(answer.value().status),
                                                         std::move(answer.value().body), "application/json");
                            },
                            std::move(finish), net::WorkKind::Relay};
}

net::Reply VideoRooms::mint_join_link(const net::Request& request, const Json& body) {
  const auto url = body.find("roomUrl");
  if (url == body.end() || !url->is_string() || !url->get<std::string>().starts_with(settings_.room_prefix))
    return net::Response::error(ApiError::invalid_argument("roomUrl must be a room of this server."));
  const std::string name = url->get<std::string>().substr(settings_.room_prefix.size());
  auto room = plain_room_name(name) ? table_->find(name) : std::optional<Room>();
  if (!room) return net::Response::error(ApiError::not_found("No such room."));
  // The link stands for a signed-in participant, never for another link.
  net::Request signed_in = request;
  signed_in.body.clear();
  auto who = participant(signed_in, *room);
  if (!who) return net::Response::error(who.failure());
  const std::string token = passes_.mint_join_link({name, who.value().uid, who.value().display_name}, now_seconds());
  return net::Response::json({{"url", settings_.room_prefix + name + "#join=" + token}});
}

store::DocumentRef VideoRooms::session_of(Room& room) {
  const std::string url = settings_.room_prefix + room.name;
  const auto holds_room = [&](const store::DocumentRef& session) {
    return session && rules::string_field(session->fields, record_field::video_url) == url &&
           rules::string_field(session->fields, record_field::user_id) == room.creator;
  };
  if (!room.session_id.empty()) {
    auto path = store::DocumentPath::from_segments({"sessionJoins", room.session_id});
    auto session = path ? store_.get(path.value()) : store::DocumentRef();
    return holds_room(session) ? session : nullptr;
  }
  // Not seen being written (made before a restart): one look through the
  // sessions, O(sessions), then the room knows its session.
  for (auto& session : store_.list({}, "sessionJoins")) {
    if (!holds_room(session)) continue;
    room.session_id = session->path.id();
    table_->bind_session(room.name, room.session_id);
    return session;
  }
  return nullptr;
}

void VideoRooms::follow(const store::CommitResult& commit) {
  for (const auto& change : commit.changes) {
    if (!is_session(change.path)) continue;
    const store::DocumentRef& record = change.after ? change.after : change.before;
    if (!record) continue;
    const std::string url = rules::string_field(record->fields, record_field::video_url);
    if (!url.starts_with(settings_.room_prefix)) continue;
    auto room = table_->find(url.substr(settings_.room_prefix.size()));
    if (!room || rules::string_field(record->fields, record_field::user_id) != room->creator) continue;
    const std::string& id = change.path.id();
    if (!room->session_id.empty() && room->session_id != id) continue;
    if (!change.after || expired(*change.after)) {
      remove(*room, change.after ? "its session expired" : "its session was deleted");
      continue;
    }
    if (room->session_id.empty()) table_->bind_session(room->name, id);
    const store::Fields& session = change.after->fields;
    end_janus_sessions(passes_.revoke_unless(
        room->name, [&session](const std::string& uid) { return rules::takes_part_in_session(session, uid); }));
  }
}

void VideoRooms::end_janus_sessions(const std::vector<Ticket>& revoked) {
  for (const auto& ticket : revoked)
    for (const uint64_t session : ticket.janus_sessions)
      if (!removals_.try_post(
              [janus = janus_, session] {
                if (auto ended = destroy_janus_session(janus, session); !ended)
                  std::fprintf(stderr, "warning: a revoked participant's Janus session stays: %s\n",
                               ended.error().c_str());
              },
              net::WorkPool::Priority::Urgent))
        std::fprintf(stderr, "warning: a revoked participant's Janus session stays: too many removals at once\n");
}

void VideoRooms::remove_orphans() {
  std::unordered_map<std::string, std::vector<store::DocumentRef>> by_url;
  for (auto& session : store_.list({}, "sessionJoins"))
    by_url[rules::string_field(session->fields, record_field::video_url)].push_back(std::move(session));
  const int64_t now = now_seconds();
  for (auto& room : table_->all()) {
    const store::DocumentRef* session = nullptr;
    for (const auto& candidate : by_url[settings_.room_prefix + room.name])
      if (rules::string_field(candidate->fields, record_field::user_id) == room.creator &&
          (room.session_id.empty() || room.session_id == candidate->path.id()))
        session = &candidate;
    if (session && !expired(**session)) {
      if (room.session_id.empty()) table_->bind_session(room.name, (*session)->path.id());
    } else if (session || !room.session_id.empty() || room.created_at + kUnclaimedRoomGrace < now) {
      remove(room, session ? "its session expired" : "its session no longer exists");
    }
  }
}

// Every room a session holds was bound to it when this server saw the
// record written, or at start-up (remove_orphans): an unbound room is unclaimed.
void VideoRooms::remove_unclaimed(int64_t now) {
  unclaimed_checked_at_ = now;
  for (const auto& room : table_->unclaimed_before(now - kUnclaimedRoomGrace)) remove(room, "no session claimed it");
}

void VideoRooms::remove(const Room& room, const std::string& why) {
  table_->remove(room.name);
  passes_.drop_room(room.name);
  const bool queued = removals_.try_post(
      [janus = janus_, room, why] {
        if (auto removed = destroy_janus_room(janus, room.keys); !removed)
          std::fprintf(stderr, "warning: video room %s (%s) stays on Janus: %s\n", room.name.c_str(), why.c_str(),
                       removed.error().c_str());
        else
          std::fprintf(stderr, "info: video room %s removed: %s\n", room.name.c_str(), why.c_str());
      },
      net::WorkPool::Priority::Urgent);
  if (!queued)
    std::fprintf(stderr, "warning: video room %s stays on Janus: too many removals at once\n", room.name.c_str());
}

std::string VideoRooms::loggable_path(const std::string& path) {
  const size_t janus = path.find("/janus/");
  if (!path.starts_with("/rooms/") || janus == std::string::npos) return {};
  const size_t ticket_end = path.find('/', janus + 7);
  return path.substr(0, janus + 7) + "…" + (ticket_end == std::string::npos ? "" : path.substr(ticket_end));
}

}  // namespace tavrel::cloud::rooms
