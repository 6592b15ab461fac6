#include "server/rooms/relay_shapes.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel::cloud::rooms {
namespace {

using Json = nlohmann::json;
using Members = std::vector<std::string_view>;

struct Shape {
  std::string_view name;
  Members members;
};

// Beside "janus" and "transaction", by request type.
const Shape kEnvelopes[] = {
    {"create", {}},
    {"attach", {"plugin", "opaque_id"}},
    {"keepalive", {}},
    {"destroy", {}},
    {"detach", {}},
    {"hangup", {}},
    {"trickle", {"candidate", "candidates"}},
    {"message", {"body", "jsep"}},
};

// What a participant of a room does there, and what each request may say;
// moderation, room management, recording and listing other rooms are left
// out. "room", where given, must be the participant's own.
const Members kJoin = {"request", "room", "ptype", "pin", "display", "streams"};
const Members kConfigure = {"request",  "room",    "audio",   "video",       "data",
                            "keyframe", "display", "streams", "descriptions"};
const Shape kRoomRequests[] = {
    {"join", kJoin},
    {"joinandconfigure",
     {"request", "room", "ptype", "pin", "display", "streams", "audio", "video", "data", "keyframe", "descriptions"}},
    {"configure", kConfigure},
    {"publish", {"request", "room", "audio", "video", "data", "display", "descriptions"}},
    {"unpublish", {"request", "room"}},
    {"start", {"request", "room"}},
    {"pause", {"request", "room"}},
    {"switch", {"request", "room", "streams"}},
    {"leave", {"request", "room"}},
    {"subscribe", {"request", "room", "streams"}},
    {"unsubscribe", {"request", "room", "streams"}},
    {"update", {"request", "room", "subscribe", "unsubscribe"}},
    {"listparticipants", {"request", "room"}},
};

// Lists of objects inside a request, by the member that holds them.
const Members kStream = {"feed", "mid", "sub_mid", "send", "keyframe"};
const Members kCandidate = {"candidate", "sdpMid", "sdpMLineIndex", "completed", "usernameFragment"};
const Shape kEntries[] = {
    {"streams", kStream},       {"subscribe", kStream},
    {"unsubscribe", kStream},   {"descriptions", {"mid", "description"}},
    {"candidates", kCandidate},
};
const Members kJsep = {"type", "sdp", "trickle", "e2ee", "rid_order", "force_relay", "svc"};

// Added by the page's Janus library; tavrel-cloud sets its own secret, and
// the path names the session and handle (a session id in the body would
// reach past it).
const Members kDropped = {"token", "apisecret", "session_id", "handle_id"};

ApiError refused(const std::string& why) { return ApiError::permission_denied("The room's relay refused: " + why); }

bool holds(const Members& members, std::string_view name) {
  return std::find(members.begin(), members.end(), name) != members.end();
}

const Shape* find(const auto& shapes, std::string_view name) {
  const auto it = std::find_if(std::begin(shapes), std::end(shapes), [&](const Shape& s) { return s.name == name; });
  return it == std::end(shapes) ? nullptr : &*it;
}

ApiStatus only(const Json& object, const Members& members, const std::string& what) {
  if (!object.is_object()) return refused(what + " must be an object");
  for (const auto& [name, value] : object.items())
    if (!holds(members, name)) return refused("\"" + name + "\" is not allowed in " + what);
  return Done{};
}

// An object whose lists of objects (kEntries) are checked too.
ApiStatus only_with_entries(const Json& object, const Members& members, const std::string& what) {
  if (auto checked = only(object, members, what); !checked) return checked;
  for (const auto& [name, value] : object.items()) {
    const Shape* entries = find(kEntries, name);
    if (!entries) continue;
    if (!value.is_array()) return refused("\"" + name + "\" must be a list");
    for (const auto& entry : value)
      if (auto checked = only(entry, entries->members, "an entry of \"" + name + "\""); !checked) return checked;
  }
  return Done{};
}

ApiStatus shape_body(Json& body, const Speaker& speaker) {
  if (!body.is_object()) return refused("a message needs a body");
  const auto request = body.find("request");
  const Shape* shape =
      request != body.end() && request->is_string() ? find(kRoomRequests, request->get<std::string>()) : nullptr;
  if (!shape)
    return refused(request == body.end() || !request->is_string()
                       ? "a message's body names its request"
                       : "the request \"" + request->get<std::string>() + "\" is not a participant's");
  const Members& members = shape->members;
  if (auto shaped = only_with_entries(body, members, "\"" + std::string(shape->name) + "\""); !shaped) return shaped;
  if (body.contains("room") && !(body["room"].is_number_integer() && body["room"].get<int64_t>() == speaker.janus_room))
    return refused("another room");
  // A participant cannot pass for another: every publisher is named as /enter knows them.
  const bool joins_as_publisher = holds(members, "ptype") && body.value("ptype", Json()) == "publisher";
  if (joins_as_publisher || body.contains("display")) body["display"] = speaker.display_name;
  return Done{};
}

}  // namespace

ApiStatus shape_for_participant(Json& message, const Speaker& speaker) {
  const auto verb = message.find("janus");
  const Shape* envelope =
      verb != message.end() && verb->is_string() ? find(kEnvelopes, verb->get<std::string>()) : nullptr;
  if (!envelope) return refused("this is not a request of the room page");
  for (const auto name : kDropped) message.erase(std::string(name));
  for (const auto& [name, value] : message.items())
    if (name != "janus" && name != "transaction" && !holds(envelope->members, name))
      return refused("\"" + name + "\" is not allowed in \"" + std::string(envelope->name) + "\"");
  if (envelope->name == "attach" && message.value("plugin", Json()) != "janus.plugin.videoroom")
    return refused("only the VideoRoom plugin is reachable");
  if (const auto candidate = message.find("candidate"); candidate != message.end())
    if (auto checked = only(*candidate, kCandidate, "a candidate"); !checked) return checked;
  if (const auto candidates = message.find("candidates"); candidates != message.end()) {
    Json list = {{"candidates", *candidates}};
    if (auto checked = only_with_entries(list, {"candidates"}, "a trickle"); !checked) return checked;
  }
  if (const auto jsep = message.find("jsep"); jsep != message.end())
    if (auto checked = only(*jsep, kJsep, "a media description"); !checked) return checked;
  if (envelope->name != "message") return Done{};
  const auto body = message.find("body");
  if (body == message.end()) return refused("a message needs a body");
  return shape_body(*body, speaker);
}

}  // namespace tavrel::cloud::rooms
