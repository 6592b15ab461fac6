// Video rooms on a real Janus behind a real tavrel-cloud: who may enter,
// what the relay lets through, and rooms leaving with their sessions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "server/rooms/relay_load.h"
#include "server/rooms/room_passes.h"
#include "server/testing/cloud_process.h"
#include "server/testing/janus_process.h"

namespace tavrel::cloud::rooms {
namespace {

using testing::CloudProcess;
using testing::JanusProcess;
using testing::Json;

// What the server lets one account hold; the test's calls all come from one
// address, whose function calls are limited too, so it stays small.
constexpr size_t kRoomsPerAccount = 8;

http::Response send(const std::string& method, const std::string& url, const Json& body,
                    const std::string& token = {}) {
  http::Request request;
  request.method = method;
  request.url = url;
  if (!body.is_null()) {
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
  }
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  return http::send(request).value();
}

Json string_value(const std::string& s) { return {{"stringValue", s}}; }

std::string file_text(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Removal is done in the background; what it leaves is checked, not how fast.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(RoomPasses, JoinLinksWorkOnceWithinTwoMinutesAndTicketsRetireTheOldest) {
  RoomPasses passes;
  const JoinLink ann = {"room-a", "ann", "Ann", 0};
  const std::string late = passes.mint_join_link(ann, 1000);
  EXPECT_FALSE(passes.redeem(late, 1000 + RoomPasses::kJoinLinkLifetime));
  const std::string link = passes.mint_join_link(ann, 1000);
  const auto redeemed = passes.redeem(link, 1000 + RoomPasses::kJoinLinkLifetime - 1);
  ASSERT_TRUE(redeemed);
  EXPECT_EQ(redeemed->uid, "ann");
  EXPECT_FALSE(passes.redeem(link, 1001));
  const std::string dropped = passes.mint_join_link(ann, 1000);
  passes.drop_room("room-a");
  EXPECT_FALSE(passes.redeem(dropped, 1001));

  const std::string first = passes.issue_ticket("room-a", "ann", "Ann", 1000);
  const std::string other = passes.issue_ticket("room-a", "bob", "Bob", 1000);
  for (size_t i = 0; i < RoomPasses::kTicketsPerParticipant; ++i) passes.issue_ticket("room-a", "ann", "Ann", 1000);
  EXPECT_EQ(passes.ticket(first), nullptr);
  EXPECT_NE(passes.ticket(other), nullptr);
}

// A ticket lapses unused for a while, and at the end of its lifetime however used.
TEST(RoomPasses, TicketsLapseIdleAndAtTheEndOfTheirLifetime) {
  RoomPasses passes;
  const int64_t start = 1000;
  Ticket& used = *passes.ticket(passes.issue_ticket("room-a", "ann", "Ann", start));
  const Ticket idle = *passes.ticket(passes.issue_ticket("room-a", "bob", "Bob", start));
  EXPECT_TRUE(RoomPasses::lapsed(idle, start + RoomPasses::kTicketIdleLifetime));
  EXPECT_FALSE(RoomPasses::lapsed(idle, start + RoomPasses::kTicketIdleLifetime - 1));
  int64_t now = start;
  for (; now < start + RoomPasses::kTicketLifetime; now += RoomPasses::kTicketIdleLifetime / 2) {
    ASSERT_FALSE(RoomPasses::lapsed(used, now)) << now - start;
    used.last_used = now;
  }
  EXPECT_TRUE(RoomPasses::lapsed(used, now));
}

// Shares of the relay's threads: a participant's, across their tickets, and
// a room's, across its participants; another room keeps its own.
TEST(RelayLoad, NoParticipantOrRoomTakesMoreThanItsShare) {
  RelayLoad load;
  const auto call = [](const std::string& uid, const std::string& room) {
    return RelayLoad::Call{"ticket-of-" + uid, uid, room, false};
  };
  for (size_t i = 0; i < RelayLoad::kCallsPerParticipant; ++i) ASSERT_TRUE(load.admit(call("ann", "room-a")));
  EXPECT_EQ(load.admit(call("ann", "room-b")).failure().http_status, 429);
  size_t admitted = RelayLoad::kCallsPerParticipant;
  for (int uid = 0; admitted < RelayLoad::kCallsPerRoom; ++uid)
    for (size_t i = 0; i < RelayLoad::kCallsPerParticipant && admitted < RelayLoad::kCallsPerRoom; ++i, ++admitted)
      ASSERT_TRUE(load.admit(call("guest" + std::to_string(uid), "room-a")));
  EXPECT_FALSE(load.admit(call("bob", "room-a")));
  EXPECT_TRUE(load.admit(call("bob", "room-b")));
  load.done(call("ann", "room-a"));
  EXPECT_TRUE(load.admit(call("carol", "room-a")));
}

class VideoRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JanusProcess::installed())
      GTEST_SKIP() << "Janus is not installed (Debian package janus; scripts/setup.sh test installs it)";
    janus = std::make_unique<JanusProcess>();
    start_cloud();
  }

  void start_cloud(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--video-provider",
                                     "janus",
                                     "--janus-url",
                                     janus->url(),
                                     "--janus-api-secret-file",
                                     janus->api_secret_file(),
                                     "--janus-admin-key-file",
                                     janus->admin_key_file()};
    args.insert(args.end(), more.begin(), more.end());
    cloud.reset();
    cloud = std::make_unique<CloudProcess>(std::move(args));
  }

  // A room made by `owner`, held by a session record of theirs with `candidate` joined.
  std::string room_with_session(const std::string& owner, const std::string& session_id, const std::string& candidate) {
    auto made =
        send("POST", cloud->base_url() + "/createVideoRoom", {{"sessionName", "Interview"}}, cloud->token(owner));
    EXPECT_EQ(made.status, 200) << made.body;
    const std::string url = Json::parse(made.body)["room"]["url"];
    record_session(owner, session_id, url, candidate);
    created_answers += made.body;
    return url;
  }

  void record_session(const std::string& owner, const std::string& session_id, const std::string& url,
                      const std::string& candidate) {
    const Json entry = {{"mapValue", {{"fields", {{"userId", string_value(candidate)}}}}}};
    auto stored = cloud->call("POST", "/sessionJoins?documentId=" + session_id,
                              {{"fields",
                                {{"userId", string_value(owner)},
                                 {"status", string_value("waiting")},
                                 {"videoUrl", string_value(url)},
                                 {"candidates", {{"arrayValue", {{"values", {entry}}}}}}}}},
                              cloud->token(owner));
    ASSERT_EQ(stored.status, 200) << stored.body;
  }

  std::string path_of(const std::string& room_url) { return room_url.substr(room_url.find("/rooms/")); }

  http::Response enter(const std::string& room_url, const std::string& token, const Json& body = Json::object()) {
    return send("POST", cloud->base_url() + path_of(room_url) + "/enter", body, token);
  }

  http::Response relay(const std::string& url, Json message) {
    message["transaction"] = "t";
    return send("POST", url, message);
  }

  // A participant's way into Janus: /enter's answer, a Janus session made
  // with its ticket, and a VideoRoom handle in that session.
  struct Call {
    Json entered;
    std::string janus_path, session_url, handle_url;
  };
  Call open_call(const std::string& room_url, const std::string& token) {
    Call call;
    auto entered = enter(room_url, token);
    EXPECT_EQ(entered.status, 200) << entered.body;
    call.entered = Json::parse(entered.body);
    call.janus_path = cloud->base_url() + call.entered["janusPath"].get<std::string>();
    const auto session = relay(call.janus_path, {{"janus", "create"}});
    EXPECT_EQ(session.status, 200) << session.body;
    call.session_url = call.janus_path + "/" + std::to_string(Json::parse(session.body)["data"]["id"].get<uint64_t>());
    const auto handle = relay(call.session_url, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}});
    EXPECT_EQ(Json::parse(handle.body)["janus"], "success") << handle.body;
    call.handle_url = call.session_url + "/" + std::to_string(Json::parse(handle.body)["data"]["id"].get<uint64_t>());
    return call;
  }

  // Sends a VideoRoom request on the call's handle and reads the session's
  // events until the plugin answers it.
  Json ask_room(const Call& call, const Json& body) {
    const auto sent = relay(call.handle_url, {{"janus", "message"}, {"body", body}});
    EXPECT_EQ(sent.status, 200) << sent.body;
    const Json answer = Json::parse(sent.body);
    if (answer["janus"] != "ack") return answer;
    for (int poll = 0; poll < 5; ++poll) {
      const Json events = Json::parse(send("GET", call.session_url, nullptr).body, nullptr, false);
      for (const auto& event : events.is_array() ? events : Json::array({events}))
        if (event.value("janus", "") == "event" && event.value("transaction", "") == "t") return event;
    }
    ADD_FAILURE() << "no answer to " << body.dump();
    return {};
  }

  std::unique_ptr<JanusProcess> janus;
  std::unique_ptr<CloudProcess> cloud;
  std::string created_answers;
};

TEST_F(VideoRooms, OnlyTheOwnerAndJoinedCandidatesEnterAndPinsStayOutOfAnswersAndLogs) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  EXPECT_EQ(janus->room_count(), 2u);
  EXPECT_TRUE(room.starts_with("https://127.0.0.1/rooms/")) << room;
  // A stranger's own record naming the room gains them nothing.
  record_session("stranger", "sessionCCCCC", room, "stranger");

  struct Case {
    std::string who;
    std::string token;
    int status;
  };
  for (const auto& c : std::vector<Case>{{"signed out", "", 401},
                                         {"unverified owner", cloud->token("owner", false), 401},
                                         {"stranger", cloud->token("stranger"), 403},
                                         {"candidate of another session", cloud->token("other-candidate"), 403},
                                         {"owner", cloud->token("owner"), 200},
                                         {"candidate", cloud->token("candidate"), 200}}) {
    auto r = enter(room, c.token);
    EXPECT_EQ(r.status, c.status) << c.who << ": " << r.body;
    if (c.status == 403) {
      EXPECT_NE(r.body.find("You are not a participant of this session."), std::string::npos);
    }
  }

  const Json entered = Json::parse(enter(room, cloud->token("candidate")).body);
  const std::string pin = entered["pin"];
  EXPECT_FALSE(pin.empty());
  EXPECT_EQ(entered["displayName"], "candidate@example.test");
  EXPECT_TRUE(entered["iceServers"].is_array());
  EXPECT_EQ(created_answers.find(pin), std::string::npos);
  EXPECT_EQ(created_answers.find("secret"), std::string::npos);

  // A join link works once, for the participant who minted it.
  auto minted = send("POST", cloud->base_url() + "/mintRoomJoinLink", {{"roomUrl", room}}, cloud->token("candidate"));
  ASSERT_EQ(minted.status, 200) << minted.body;
  const std::string link = Json::parse(minted.body)["url"];
  ASSERT_TRUE(link.starts_with(room + "#join=")) << link;
  const Json by_link = {{"joinToken", link.substr(link.find("#join=") + 6)}};
  EXPECT_EQ(enter(room, "", by_link).status, 200);
  EXPECT_EQ(enter(room, "", by_link).status, 401);
  EXPECT_EQ(send("POST", cloud->base_url() + "/mintRoomJoinLink", {{"roomUrl", room}}, cloud->token("stranger")).status,
            403);

  cloud->stop_with(SIGTERM);
  const std::string log = file_text(cloud->data_dir() + "/server.log");
  EXPECT_EQ(log.find(pin), std::string::npos);
  EXPECT_EQ(log.find(file_text(janus->api_secret_file()).substr(0, 20)), std::string::npos);
  const std::string ticket = entered["janusPath"].get<std::string>().substr(path_of(room).size() + 7);
  EXPECT_EQ(log.find(ticket), std::string::npos);
}

// Each entry costs a request to Janus: an account that keeps entering is
// stopped for a while, the others from its address are not.
TEST_F(VideoRooms, EnteringIsLimitedPerAccount) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  int entered = 0;
  http::Response last;
  while (entered <= 100 && (last = enter(room, cloud->token("owner"))).status == 200) ++entered;
  EXPECT_EQ(last.status, 429) << last.body;
  EXPECT_NE(last.body.find("Too many requests; try again in a minute."), std::string::npos) << last.body;
  EXPECT_GE(entered, 16) << "an owner entering again and again still gets in for a while";
  EXPECT_EQ(enter(room, cloud->token("candidate")).status, 200);
}

// A stranger's failed attempts from the owner's address are stopped, and
// the owner still enters.
TEST_F(VideoRooms, FailedEntriesDoNotKeepTheOwnerOut) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  http::Response last;
  for (int i = 0; i < 100 && last.status != 429; ++i) last = enter(room, "", {{"joinToken", "guessed"}});
  EXPECT_EQ(last.status, 429) << last.body;
  EXPECT_EQ(enter(room, cloud->token("stranger")).status, 429);
  EXPECT_EQ(enter(room, cloud->token("owner")).status, 200);
}

TEST_F(VideoRooms, TheRelayReachesOnlyTheTicketsOwnRoomAndSessions) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const std::string other_room = room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  const Call call = open_call(room, cloud->token("owner"));
  const Json& owner = call.entered;
  const Json other = Json::parse(enter(other_room, cloud->token("other-candidate")).body);
  const std::string& janus_path = call.janus_path;
  const std::string& session_url = call.session_url;
  const std::string& handle_url = call.handle_url;
  const Json join = {{"request", "join"}, {"ptype", "publisher"}, {"room", owner["room"]}, {"pin", owner["pin"]}};
  EXPECT_EQ(Json::parse(relay(handle_url, {{"janus", "message"}, {"body", join}}).body)["janus"], "ack");
  auto events = send("GET", session_url + "?maxev=1", nullptr);
  EXPECT_EQ(events.status, 200);
  EXPECT_NE(events.body.find("\"joined\""), std::string::npos) << events.body;

  struct Case {
    std::string what;
    std::string url;
    Json message;
  };
  const std::string other_path = cloud->base_url() + other["janusPath"].get<std::string>();
  const std::string other_with_mine =
      other_path.substr(0, other_path.rfind('/')) + janus_path.substr(janus_path.rfind('/'));
  for (const auto& c : std::vector<Case>{
           {"no ticket", janus_path.substr(0, janus_path.rfind('/')) + "/nothing", {{"janus", "create"}}},
           {"a ticket of another room", other_with_mine, {{"janus", "create"}}},
           {"another plugin", session_url, {{"janus", "attach"}, {"plugin", "janus.plugin.echotest"}}},
           {"making rooms", handle_url, {{"janus", "message"}, {"body", {{"request", "create"}, {"room", 7}}}}},
           {"listing rooms", handle_url, {{"janus", "message"}, {"body", {{"request", "list"}}}}},
           {"joining another room",
            handle_url,
            {{"janus", "message"}, {"body", {{"request", "join"}, {"room", other["room"]}}}}},
           {"a session the ticket did not make",
            other_path + session_url.substr(janus_path.size()),
            {{"janus", "keepalive"}}},
       }) {
    auto r = relay(c.url, c.message);
    EXPECT_TRUE(r.status == 403 || r.status == 404) << c.what << ": " << r.status << " " << r.body;
  }
}

// Only the members the room page sends pass: a participant cannot make
// Janus record to a path of their choosing, pick ids, or raise limits.
TEST_F(VideoRooms, TheRelayRefusesRequestShapesAParticipantMayNotSend) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const Call call = open_call(room, cloud->token("candidate"));
  const Json room_id = call.entered["room"];
  const Json join = {{"request", "join"}, {"ptype", "publisher"}, {"room", room_id}, {"pin", call.entered["pin"]}};
  const std::string recording = janus->folder() + "/chosen-recording";
  const auto with = [](Json body, const Json& more) {
    body.update(more);
    return body;
  };
  const auto message = [](const Json& body) { return Json{{"janus", "message"}, {"body", body}}; };

  struct Case {
    std::string what;
    std::string url;
    Json message;
  };
  for (const auto& c : std::vector<Case>{
           {"a session id of one's choosing", call.janus_path, {{"janus", "create"}, {"id", 4242}}},
           {"an event loop of one's choosing",
            call.session_url,
            {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}, {"loop_index", 0}}},
           {"an admin secret", call.session_url, {{"janus", "keepalive"}, {"admin_secret", "x"}}},
           {"joining with recording", call.handle_url,
            message(with(join, {{"record", true}, {"filename", recording}}))},
           {"a publisher id of one's choosing", call.handle_url, message(with(join, {{"id", 77}}))},
           {"the room's secret", call.handle_url, message(with(join, {{"secret", "guess"}}))},
           {"configuring a recording", call.handle_url,
            message({{"request", "configure"}, {"record", true}, {"filename", recording}})},
           {"publishing with a recording", call.handle_url,
            message({{"request", "publish"}, {"record", true}, {"filename", recording}})},
           {"joinandconfigure with a file name", call.handle_url,
            message(with(join, {{"request", "joinandconfigure"}, {"filename", recording}}))},
           {"a bitrate of one's choosing", call.handle_url, message({{"request", "configure"}, {"bitrate", 1 << 30}})},
           {"a stream member the page never sends", call.handle_url,
            message({{"request", "configure"}, {"streams", {{{"mid", "0"}, {"min_delay", 0}}}}})},
           {"a request that is not a name", call.handle_url, message({{"request", 5}})},
           {"a body that is not an object", call.handle_url, message(Json::array({join}))},
           {"a media description member",
            call.handle_url,
            {{"janus", "message"}, {"body", join}, {"jsep", {{"type", "offer"}, {"sdp", "v=0"}, {"x", 1}}}}},
           {"a candidate member", call.handle_url, {{"janus", "trickle"}, {"candidate", {{"port", 1}}}}},
       }) {
    auto r = relay(c.url, c.message);
    EXPECT_EQ(r.status, 403) << c.what << ": " << r.body;
  }

  // What the page's own library adds beside its requests is dropped, not refused.
  const Json keepalive = {{"janus", "keepalive"}, {"session_id", 1}, {"token", "t"}, {"apisecret", "a"}};
  EXPECT_EQ(Json::parse(relay(call.session_url, keepalive).body)["janus"], "ack");
  EXPECT_EQ(ask_room(call, with(join, {{"display", "Ann"}}))["plugindata"]["data"]["videoroom"], "joined");
  // Every shape the room page sends passes to Janus, whatever Janus makes of it.
  const Json offer = {{"type", "offer"}, {"sdp", "v=0"}};
  for (const auto& c : std::vector<Case>{
           {"publishing",
            call.handle_url,
            {{"janus", "message"},
             {"body", {{"request", "configure"}, {"audio", true}, {"video", false}}},
             {"jsep", offer}}},
           {"subscribing", call.handle_url,
            message({{"request", "join"},
                     {"ptype", "subscriber"},
                     {"room", room_id},
                     {"pin", call.entered["pin"]},
                     {"streams", {{{"feed", 1}}}}})},
           {"starting",
            call.handle_url,
            {{"janus", "message"}, {"body", {{"request", "start"}, {"room", room_id}}}, {"jsep", offer}}},
           {"a candidate",
            call.handle_url,
            {{"janus", "trickle"},
             {"candidate",
              {{"candidate", "candidate:1 1 udp 1 127.0.0.1 9 typ host"}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}}}}},
           {"the last candidate", call.handle_url, {{"janus", "trickle"}, {"candidate", {{"completed", true}}}}},
           {"hanging up", call.handle_url, {{"janus", "hangup"}}},
           {"detaching", call.handle_url, {{"janus", "detach"}}},
           {"leaving", call.session_url, {{"janus", "destroy"}}},
       }) {
    auto r = relay(c.url, c.message);
    EXPECT_EQ(r.status, 200) << c.what << ": " << r.body;
  }
  EXPECT_FALSE(std::filesystem::exists(recording));
  // Rooms never record, and what they record is locked behind the room's secret.
  ASSERT_EQ(janus->rooms().size(), 1u);
  EXPECT_EQ(janus->rooms()[0]["record"], false) << janus->rooms().dump();
  EXPECT_EQ(janus->rooms()[0]["lock_record"], true) << janus->rooms().dump();
}

// A deployment that asks for recordings has every room record into its folder.
TEST_F(VideoRooms, RoomsRecordOnlyWhereTheDeploymentAsks) {
  const std::string folder = janus->folder() + "/recordings";
  start_cloud({"--janus-record-dir", folder});
  room_with_session("owner", "sessionAAAAA", "candidate");
  ASSERT_EQ(janus->rooms().size(), 1u);
  EXPECT_EQ(janus->rooms()[0]["record"], true) << janus->rooms().dump();
  EXPECT_EQ(janus->rooms()[0]["rec_dir"], folder) << janus->rooms().dump();
  EXPECT_EQ(janus->rooms()[0]["lock_record"], true) << janus->rooms().dump();
}

// The others see the name /enter knows, whatever a participant's page sends.
TEST_F(VideoRooms, TheRelayFixesTheDisplayNameToTheParticipants) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const Call candidate = open_call(room, cloud->token("candidate"));
  const Call owner = open_call(room, cloud->token("owner"));
  const Json join = {{"request", "join"},
                     {"ptype", "publisher"},
                     {"room", candidate.entered["room"]},
                     {"pin", candidate.entered["pin"]},
                     {"display", "owner@example.test"}};
  EXPECT_EQ(ask_room(candidate, join)["plugindata"]["data"]["videoroom"], "joined");
  ask_room(candidate, {{"request", "configure"}, {"display", "owner@example.test"}});
  EXPECT_EQ(ask_room(owner, {{"request", "join"},
                             {"ptype", "publisher"},
                             {"room", owner.entered["room"]},
                             {"pin", owner.entered["pin"]}})["plugindata"]["data"]["videoroom"],
            "joined");

  const Json listed = ask_room(owner, {{"request", "listparticipants"}, {"room", owner.entered["room"]}});
  std::multiset<std::string> names;
  for (const auto& participant : listed["plugindata"]["data"]["participants"])
    names.insert(participant.value("display", ""));
  EXPECT_EQ(names, (std::multiset<std::string>{"candidate@example.test", "owner@example.test"})) << listed.dump();
}

// A candidate removed from the session leaves the call at once, and the
// ticket they entered with reaches nothing more.
TEST_F(VideoRooms, ATicketEndsWithItsHoldersPartInTheSession) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const Call candidate = open_call(room, cloud->token("candidate"));
  const Call owner = open_call(room, cloud->token("owner"));
  const uint64_t janus_session = std::stoull(candidate.session_url.substr(candidate.session_url.rfind('/') + 1));
  ASSERT_TRUE(janus->has_session(janus_session));

  auto removed = cloud->call("PATCH", "/sessionJoins/sessionAAAAA?updateMask.fieldPaths=candidates",
                             {{"fields", {{"candidates", {{"arrayValue", Json::object()}}}}}}, cloud->token("owner"));
  ASSERT_EQ(removed.status, 200) << removed.body;
  EXPECT_EQ(relay(candidate.janus_path, {{"janus", "create"}}).status, 403);
  EXPECT_EQ(relay(candidate.session_url, {{"janus", "keepalive"}}).status, 403);
  EXPECT_EQ(send("GET", candidate.session_url, nullptr).status, 403);
  EXPECT_TRUE(eventually([&] { return !janus->has_session(janus_session); }));
  EXPECT_EQ(enter(room, cloud->token("candidate")).status, 403);
  EXPECT_EQ(Json::parse(relay(owner.session_url, {{"janus", "keepalive"}}).body)["janus"], "ack");
}

// One participant's flood of long polls holds a few of the relay's threads:
// the rest are refused at once, and other rooms' signalling still answers.
TEST_F(VideoRooms, OneParticipantsLongPollsLeaveOtherRoomsTheirSignalling) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const std::string other_room = room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  const Call flooding = open_call(room, cloud->token("candidate"));
  // More than the relay's threads and queue hold (64 each): some are
  // answered at once whatever the relay's shares.
  const size_t flood = 140, beyond_the_relay = flood - 128;
  std::atomic<size_t> answered = 0, refused = 0;
  std::vector<std::thread> polls;
  for (size_t i = 0; i < flood; ++i)
    polls.emplace_back([&] {
      http::Request poll;
      poll.url = flooding.session_url;
      poll.total_timeout = std::chrono::seconds(90);
      auto answer = http::send(poll);
      if (answer && answer.value().status == 429) ++refused;
      ++answered;
    });
  ASSERT_TRUE(eventually([&] { return answered >= beyond_the_relay; }));

  // While the flood's admitted polls still wait on Janus.
  const Json other = Json::parse(enter(other_room, cloud->token("other-candidate")).body);
  const auto made = relay(cloud->base_url() + other["janusPath"].get<std::string>(), {{"janus", "create"}});
  EXPECT_EQ(made.status, 200) << made.body;
  EXPECT_TRUE(eventually([&] { return refused >= flood - RelayLoad::kLongPollsPerTicket; })) << refused;
  // The polls Janus holds end with it.
  janus.reset();
  for (auto& poll : polls) poll.join();
}

TEST_F(VideoRooms, DeletingOrExpiringTheSessionRemovesItsRoom) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  ASSERT_EQ(janus->room_count(), 2u);

  EXPECT_EQ(cloud->call("DELETE", "/sessionJoins/sessionAAAAA", nullptr, cloud->token("owner")).status, 200);
  EXPECT_TRUE(eventually([&] { return janus->room_count() == 1; }));
  EXPECT_EQ(enter(room, cloud->token("owner")).status, 404);

  auto expired = cloud->call("PATCH", "/sessionJoins/sessionBBBBB?updateMask.fieldPaths=status",
                             {{"fields", {{"status", string_value("expired")}}}}, cloud->token("other-owner"));
  ASSERT_EQ(expired.status, 200) << expired.body;
  EXPECT_TRUE(eventually([&] { return janus->room_count() == 0; }));
}

void run_sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

http::Response create_room(CloudProcess& cloud, const std::string& uid) {
  return send("POST", cloud.base_url() + "/createVideoRoom", {{"sessionName", "Interview"}}, cloud.token(uid));
}

// One account holds a few rooms at once; another account is not held back by it.
TEST_F(VideoRooms, AnAccountHoldsAFewRoomsAtOnce) {
  room_with_session("owner", "sessionAAAAA", "candidate");
  for (size_t made = 1; made < kRoomsPerAccount; ++made) ASSERT_EQ(create_room(*cloud, "owner").status, 200);
  auto refused = create_room(*cloud, "owner");
  EXPECT_EQ(refused.status, 429) << refused.body;
  EXPECT_NE(refused.body.find("video rooms at once"), std::string::npos) << refused.body;
  EXPECT_EQ(create_room(*cloud, "other-owner").status, 200);
  EXPECT_EQ(janus->room_count(), kRoomsPerAccount + 1);
}

// A room no session has claimed goes while the server runs, not only at its next start.
TEST_F(VideoRooms, UnclaimedRoomsExpireWhileRunning) {
  const std::string held = room_with_session("owner", "sessionAAAAA", "candidate");
  ASSERT_EQ(create_room(*cloud, "owner").status, 200);
  ASSERT_EQ(janus->room_count(), 2u);
  run_sql(cloud->data_dir() + "/rooms.sqlite3", "UPDATE rooms SET created_at = created_at - 3600");
  ASSERT_EQ(create_room(*cloud, "other-owner").status, 200);
  EXPECT_TRUE(eventually([&] { return janus->room_count() == 2; }));
  EXPECT_EQ(enter(held, cloud->token("owner")).status, 200);
}

TEST_F(VideoRooms, RoomsWhoseSessionIsGoneAreRemovedAtStartUp) {
  room_with_session("owner", "sessionAAAAA", "candidate");
  const std::string kept = room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  ASSERT_EQ(send("POST", cloud->base_url() + "/createVideoRoom", {{"sessionName", "never held"}}, cloud->token("owner"))
                .status,
            200);
  ASSERT_EQ(janus->room_count(), 3u);

  // While the server is down, one session goes and the unheld room ages.
  cloud->stop_with(SIGTERM);
  run_sql(cloud->data_dir() + "/documents.sqlite3", "DELETE FROM documents WHERE key = 'sessionJoins/sessionAAAAA'");
  run_sql(cloud->data_dir() + "/rooms.sqlite3",
          "UPDATE rooms SET created_at = created_at - 3600 WHERE session_id = ''");
  cloud->start();
  EXPECT_TRUE(eventually([&] { return janus->room_count() == 1; }));
  EXPECT_EQ(enter(kept, cloud->token("other-owner")).status, 200);
}

}  // namespace
}  // namespace tavrel::cloud::rooms
