// Live listening: the state at once, one event per change, and the end of
// the stream when access is lost.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;
using testing::Json;

// Reads one event stream on its own thread and keeps the events it parsed.
class EventReader {
 public:
  EventReader(const CloudProcess& cloud, const Json& body, const std::string& token) {
    thread_ = std::thread([this, &cloud, body, token] {
      http::Request request;
      request.method = "POST";
      request.url = cloud.documents_url() + ":listen";
      request.body = body.dump();
      request.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
      request.total_timeout = std::chrono::seconds(20);
      request.cancelled = &stop_;
      request.on_data = [this](std::string_view chunk) {
        std::lock_guard lock(mutex_);
        buffer_ += chunk;
        for (size_t end; (end = buffer_.find("\n\n")) != std::string::npos;) {
          events_.push_back(buffer_.substr(0, end));
          buffer_.erase(0, end + 2);
        }
        changed_.notify_all();
        return !stop_;
      };
      auto response = http::send(request);
      std::lock_guard lock(mutex_);
      status_ = response ? response.value().status : -1;
      if (response) buffer_ += response.value().body;
      finished_ = true;
      changed_.notify_all();
    });
  }
  ~EventReader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // The n-th event (from 0), waiting for it a few seconds.
  std::string event(size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() > n || finished_; });
    return events_.size() > n ? events_[n]
                              : std::string("(no event; status " + std::to_string(status_) + ") " + buffer_);
  }
  size_t count() {
    std::lock_guard lock(mutex_);
    return events_.size();
  }
  bool wait_finished() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return finished_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::string buffer_;
  long status_ = 0;
  bool finished_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

Json snapshot_of(const std::string& event) {
  const size_t data = event.find("data: ");
  return Json::parse(event.substr(data + 6));
}

const Json kSession = {{"fields", {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}}}};

TEST(Listen, SendsTheStateAtOnceThenEveryChangeOfTheDocument) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner"), candidate = cloud.token("candidate");
  EventReader reader(cloud, {{"documents", {cloud.document_name("sessionJoins/s1")}}}, candidate);
  const std::string first = reader.event(0);
  ASSERT_TRUE(first.starts_with("event: snapshot\ndata: ")) << first;
  EXPECT_TRUE(snapshot_of(first)["documents"].empty());  // not created yet

  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s1", kSession, owner).status, 200);
  EXPECT_EQ(snapshot_of(reader.event(1))["documents"][0]["fields"]["status"]["stringValue"], "waiting");
  ASSERT_EQ(cloud
                .call("PATCH", "/sessionJoins/s1?updateMask.fieldPaths=status",
                      {{"fields", {{"status", {{"stringValue", "active"}}}}}}, owner)
                .status,
            200);
  EXPECT_EQ(snapshot_of(reader.event(2))["documents"][0]["fields"]["status"]["stringValue"], "active");
  ASSERT_EQ(cloud.call("DELETE", "/sessionJoins/s1", nullptr, owner).status, 200);
  EXPECT_TRUE(snapshot_of(reader.event(3))["documents"].empty());
}

TEST(Listen, FollowsAQueryAndSkipsChangesOutsideIt) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner"), other = cloud.token("other");
  const Json query = {
      {"query",
       {{"parent", "projects/tavrel-local/databases/(default)/documents"},
        {"structuredQuery",
         {{"from", {{{"collectionId", "sessionJoins"}}}},
          {"where",
           {{"fieldFilter",
             {{"field", {{"fieldPath", "userId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "owner"}}}}}}}}}}}};
  EventReader reader(cloud, query, owner);
  EXPECT_TRUE(snapshot_of(reader.event(0))["documents"].empty());
  Json others = kSession;
  others["fields"]["userId"]["stringValue"] = "other";
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=theirs", others, other).status, 200);
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=mine", kSession, owner).status, 200);
  const Json second = snapshot_of(reader.event(1));
  ASSERT_EQ(second["documents"].size(), 1u);  // "theirs" sent no event of its own
  EXPECT_NE(second["documents"][0]["name"].get<std::string>().find("/mine"), std::string::npos);
  // Leaving the results changes them too.
  ASSERT_EQ(cloud.call("DELETE", "/sessionJoins/mine", nullptr, owner).status, 200);
  EXPECT_TRUE(snapshot_of(reader.event(2))["documents"].empty());
}

TEST(Listen, RefusesBeforeStreamingAndEndsTheStreamWhenAccessIsLost) {
  CloudProcess cloud;
  const std::string owner = cloud.token("owner");
  const Json query_of_all = {{"query",
                              {{"parent", "projects/tavrel-local/databases/(default)/documents"},
                               {"structuredQuery", {{"from", {{{"collectionId", "sessionJoins"}}}}}}}}};
  const auto refused = cloud.call("POST", ":listen", query_of_all, owner);
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.body.find("PERMISSION_DENIED"), std::string::npos);

  // A token that runs out while listening: the next event is the error.
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s2", kSession, owner).status, 200);
  EventReader reader(cloud, {{"documents", {cloud.document_name("sessionJoins/s2")}}}, cloud.token("cand", true, 2));
  ASSERT_TRUE(reader.event(0).starts_with("event: snapshot"));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  ASSERT_EQ(cloud
                .call("PATCH", "/sessionJoins/s2?updateMask.fieldPaths=name",
                      {{"fields", {{"name", {{"stringValue", "x"}}}}}}, owner)
                .status,
            200);
  EXPECT_TRUE(reader.event(1).starts_with("event: error\ndata: {\"error\"")) << reader.event(1);
  EXPECT_TRUE(reader.wait_finished());
}

// Opens a listen request on a socket of its own, kept open; the answer's
// status line and what came with it.
struct RawListener {
  int fd = -1;
  std::string head;
  RawListener(const CloudProcess& cloud, const Json& body, const std::string& token) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(cloud.base_url().substr(cloud.base_url().rfind(':') + 1))));
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string text = body.dump();
    const std::string request =
        "POST /v1/projects/tavrel-local/databases/(default)/documents:listen HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Authorization: Bearer " +
        token +
        "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(text.size()) +
        "\r\n\r\n" + text;
    EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      head.append(chunk, static_cast<size_t>(n));
    }
    if (!head.starts_with("HTTP/1.1 200")) {  // an error answer: read its body too
      for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) head.append(chunk, static_cast<size_t>(n));
    }
  }
  ~RawListener() {
    if (fd >= 0) close(fd);
  }
  RawListener(RawListener&& other) noexcept : fd(std::exchange(other.fd, -1)), head(std::move(other.head)) {}
};

TEST(Listen, AnAccountHoldsABoundedNumberOfListeners) {
  CloudProcess cloud;
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s4", kSession, cloud.token("owner")).status, 200);
  const Json body = {{"documents", {cloud.document_name("sessionJoins/s4")}}};
  const std::string token = cloud.token("cand");
  std::vector<RawListener> held;
  for (int i = 0; i < 100; ++i) {
    held.emplace_back(cloud, body, token);
    ASSERT_TRUE(held.back().head.starts_with("HTTP/1.1 200")) << i << ": " << held.back().head;
  }
  const RawListener refused(cloud, body, token);
  EXPECT_TRUE(refused.head.starts_with("HTTP/1.1 429")) << refused.head;
  EXPECT_NE(refused.head.find("This account already has 100 open listeners"), std::string::npos) << refused.head;
  const RawListener other(cloud, body, cloud.token("other"));
  EXPECT_TRUE(other.head.starts_with("HTTP/1.1 200")) << other.head;
}

// Nothing changes, and still the stream ends once its token has run out.
TEST(Listen, EndsAnIdleStreamWhenItsTokenExpires) {
  CloudProcess cloud;
  ASSERT_EQ(cloud.call("POST", "/sessionJoins?documentId=s3", kSession, cloud.token("owner")).status, 200);
  EventReader reader(cloud, {{"documents", {cloud.document_name("sessionJoins/s3")}}}, cloud.token("cand", true, 1));
  ASSERT_TRUE(reader.event(0).starts_with("event: snapshot"));
  const std::string last = reader.event(1);
  EXPECT_TRUE(last.starts_with("event: error\ndata: {\"error\"")) << last;
  EXPECT_NE(last.find("TOKEN_EXPIRED"), std::string::npos) << last;
  EXPECT_TRUE(reader.wait_finished());
}

}  // namespace
}  // namespace tavrel::cloud
