// Video rooms on a real Janus behind a real tavrel-cloud: who may enter,
// what the relay lets through, and rooms leaving with their sessions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "server/rooms/room_passes.h"
#include "server/testing/cloud_process.h"
#include "server/testing/janus_process.h"

namespace tavrel::cloud::rooms {
namespace {

using testing::CloudProcess;
using testing::JanusProcess;
using testing::Json;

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

  const std::string first = passes.issue_ticket("room-a", "ann");
  const std::string other = passes.issue_ticket("room-a", "bob");
  for (size_t i = 0; i < RoomPasses::kTicketsPerParticipant; ++i) passes.issue_ticket("room-a", "ann");
  EXPECT_EQ(passes.ticket(first), nullptr);
  EXPECT_NE(passes.ticket(other), nullptr);
}

class VideoRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JanusProcess::installed())
      GTEST_SKIP() << "Janus is not installed (Debian package janus; scripts/setup.sh test installs it)";
    janus = std::make_unique<JanusProcess>();
    cloud = std::make_unique<CloudProcess>(
        std::vector<std::string>{"--video-provider", "janus", "--janus-url", janus->url(), "--janus-api-secret-file",
                                 janus->api_secret_file(), "--janus-admin-key-file", janus->admin_key_file()});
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

// Each entry costs a request to Janus: a caller who keeps entering is stopped
// for a while, whoever they are.
TEST_F(VideoRooms, EnteringIsLimitedPerClient) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  int entered = 0;
  http::Response last;
  while (entered <= 100 && (last = enter(room, cloud->token("owner"))).status == 200) ++entered;
  EXPECT_EQ(last.status, 429) << last.body;
  EXPECT_NE(last.body.find("Too many requests; try again in a minute."), std::string::npos) << last.body;
  EXPECT_GE(entered, 16) << "a room's participants entering from one address (an office) all get in";
  EXPECT_EQ(enter(room, cloud->token("stranger")).status, 429);
}

TEST_F(VideoRooms, TheRelayReachesOnlyTheTicketsOwnRoomAndSessions) {
  const std::string room = room_with_session("owner", "sessionAAAAA", "candidate");
  const std::string other_room = room_with_session("other-owner", "sessionBBBBB", "other-candidate");
  const Json owner = Json::parse(enter(room, cloud->token("owner")).body);
  const Json other = Json::parse(enter(other_room, cloud->token("other-candidate")).body);
  const std::string janus_path = cloud->base_url() + owner["janusPath"].get<std::string>();
  const auto relay = [&](const std::string& url, Json message) {
    message["transaction"] = "t";
    return send("POST", url, message);
  };

  auto session = relay(janus_path, {{"janus", "create"}});
  ASSERT_EQ(session.status, 200) << session.body;
  const std::string session_url =
      janus_path + "/" + std::to_string(Json::parse(session.body)["data"]["id"].get<uint64_t>());
  auto handle = relay(session_url, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}});
  ASSERT_EQ(Json::parse(handle.body)["janus"], "success") << handle.body;
  const std::string handle_url =
      session_url + "/" + std::to_string(Json::parse(handle.body)["data"]["id"].get<uint64_t>());
  const Json join = {{"request", "join"}, {"ptype", "publisher"}, {"room", owner["room"]}, {"pin", owner["pin"]}};
  EXPECT_EQ(Json::parse(relay(handle_url, {{"janus", "message"}, {"body", join}}).body)["janus"], "ack");
  auto events = send("GET", session_url + "?maxev=1", nullptr);
  EXPECT_EQ(events.status, 200);
  EXPECT_NE(events.body.find("\"joined\""), std::string::npos) << events.body;

  // Refused as not allowed (403 or 404) unless `status` says otherwise;
  // `raw` is sent as it is in place of the message.
  struct Case {
    std::string what;
    std::string url;
    Json message;
    long status = 0;
    std::string raw = {};
  };
  const std::string deep =
      R"({"janus":"create","transaction":"t","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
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
           // Bad input, answered with a clear error and no library text.
           {"a message nested 100,000 deep", janus_path, nullptr, 400, deep},
           {"a message that is not an object", janus_path, nullptr, 400, "[1]"},
           {"a numeric janus", janus_path, {{"janus", 5}}, 400},
           {"a numeric plugin", session_url, {{"janus", "attach"}, {"plugin", 5}}, 403},
           {"a numeric request", handle_url, {{"janus", "message"}, {"body", {{"request", 5}}}}, 400},
           {"entering with a body nested 100,000 deep", cloud->base_url() + path_of(room) + "/enter", nullptr, 400,
            deep},
       }) {
    http::Response r;
    if (c.raw.empty()) {
      r = relay(c.url, c.message);
    } else {
      http::Request request;
      request.method = "POST";
      request.url = c.url;
      request.headers = {{"Content-Type", "application/json"}};
      request.body = c.raw;
      r = http::send(request).value();
    }
    if (c.status)
      EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    else
      EXPECT_TRUE(r.status == 403 || r.status == 404) << c.what << ": " << r.status << " " << r.body;
    EXPECT_EQ(r.body.find("json.exception"), std::string::npos) << c.what << ": " << r.body;
  }
  EXPECT_EQ(send("GET", cloud->base_url() + "/healthz", nullptr).status, 200);  // still serving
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
