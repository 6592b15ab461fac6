// The listener under hostile requests and connection floods: every part of
// a request is bounded and refused with a status line, and running out of
// connection places or descriptors refuses newcomers cleanly instead of
// leaving them hanging, and recovers once connections close.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "server/testing/cloud_process.h"

namespace tavrel::cloud {
namespace {

using testing::CloudProcess;

unsigned short port_of(const CloudProcess& cloud) {
  const std::string& url = cloud.base_url();
  return static_cast<unsigned short>(std::stoul(url.substr(url.rfind(':') + 1)));
}

// A client that speaks raw bytes, to send what no HTTP library would.
class RawConnection {
 public:
  explicit RawConnection(unsigned short port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    const timeval timeout{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect");
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Stops quietly when the server closes first: what it answered is still
  // there to read.
  void send_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // One answer with a Content-Length, leaving the connection open.
  std::string read_response() {
    std::string text;
    size_t end;
    while ((end = text.find("\r\n\r\n")) == std::string::npos)
      if (!read_some(text)) return text;
    const size_t length_at = text.find("Content-Length: ");
    const size_t length = length_at < end ? std::stoul(text.substr(length_at + 16)) : 0;
    while (text.size() < end + 4 + length)
      if (!read_some(text)) break;
    return text;
  }

  // Everything until the server closes; "" and a failure when it does not
  // within the receive timeout.
  std::string read_to_end(bool* closed) {
    std::string text;
    while (read_some(text)) {
    }
    *closed = last_read_ == 0;
    return text;
  }

 private:
  bool read_some(std::string& text) {
    char chunk[16384];
    last_read_ = recv(fd_, chunk, sizeof chunk, 0);
    if (last_read_ <= 0) return false;
    text.append(chunk, static_cast<size_t>(last_read_));
    return true;
  }

  int fd_;
  ssize_t last_read_ = 0;
};

std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

constexpr std::string_view kHealth = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

TEST(ListenerLimits, OversizedOrMalformedRequestsGetAStatusLineAndTheConnectionCloses) {
  CloudProcess cloud;
  const std::string chunked_head = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  std::string trailers;
  while (trailers.size() < 1024 * 1024) trailers += "X-Trailer: " + std::string(1000, 't') + "\r\n";
  std::string chunks;
  while (chunks.size() < 5 * 1024 * 1024) chunks += "10000\r\n" + std::string(0x10000, 'b') + "\r\n";
  struct Case {
    const char* label;
    std::string request;
    const char* status;
    const char* fragment = "";
  };
  const Case cases[] = {
      {"headers", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(100 * 1024, 'h') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"trailers", chunked_head + "1\r\na\r\n0\r\n" + trailers + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"trailers after a long last chunk line", chunked_head + "0;e=" + std::string(60000, 'e') + "\r\n" + trailers,
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"chunk extension", chunked_head + "1;e=" + std::string(1024 * 1024, 'e') + "\r\na\r\n0\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      // The body over the limit keeps the document store's error, which
      // clients already read.
      {"body", chunked_head + chunks + "0\r\n\r\n", "HTTP/1.1 400 Bad Request",
       "Request payload size exceeds the limit"},
      {"malformed header", "GET /healthz HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"malformed chunk size", chunked_head + "zz\r\na\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    RawConnection connection(port_of(cloud));
    connection.send_all(c.request);
    bool closed = false;
    const std::string answer = connection.read_to_end(&closed);
    EXPECT_EQ(status_line(answer), c.status) << c.label;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.label;
    EXPECT_TRUE(closed) << c.label;
    EXPECT_NE(answer.find(c.fragment), std::string::npos) << c.label;
  }

  // Small extensions and trailers are part of the protocol and still served.
  RawConnection fine(port_of(cloud));
  fine.send_all(chunked_head + "1;name=value\r\na\r\n0\r\nX-Trailer: 1\r\n\r\n");
  EXPECT_EQ(status_line(fine.read_response()), "HTTP/1.1 200 OK");
}

TEST(ListenerLimits, ConnectionsOverTheCapAreRefusedAndLaterOnesServed) {
  CloudProcess cloud({"--max-connections", "3"});
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {  // answered, so surely counted, and kept open
    held.push_back(std::make_unique<RawConnection>(port_of(cloud)));
    held.back()->send_all(kHealth);
    ASSERT_EQ(status_line(held.back()->read_response()), "HTTP/1.1 200 OK");
  }
  RawConnection excess(port_of(cloud));
  excess.send_all(kHealth);
  bool closed = false;
  EXPECT_EQ(status_line(excess.read_to_end(&closed)), "HTTP/1.1 503 Service Unavailable");
  EXPECT_TRUE(closed);

  held.clear();
  std::string answer;
  for (int attempt = 0; attempt < 50 && status_line(answer) != "HTTP/1.1 200 OK"; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // until the server has seen the closes
    RawConnection later(port_of(cloud));
    later.send_all(kHealth);
    answer = later.read_response();
  }
  EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
}

long open_descriptors(pid_t pid) {
  long n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    ++n;
  return n;
}

double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));  // the name may hold spaces
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);  // utime and stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(ListenerLimits, HeadIsAnsweredAsGetWithoutTheBody) {
  CloudProcess cloud;
  RawConnection connection(port_of(cloud));
  // Pipelined: a body after the HEAD answer would be read as the next answer.
  connection.send_all(
      "HEAD /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  bool closed = false;
  const std::string both = connection.read_to_end(&closed);
  const size_t first_end = both.find("\r\n\r\n");
  ASSERT_NE(first_end, std::string::npos) << both;
  EXPECT_EQ(status_line(both), "HTTP/1.1 200 OK");
  EXPECT_NE(both.substr(0, first_end).find("Content-Length: 15"), std::string::npos) << both;
  const std::string second = both.substr(first_end + 4);
  EXPECT_EQ(status_line(second), "HTTP/1.1 200 OK") << both;
  EXPECT_TRUE(second.ends_with(R"({"status":"ok"})")) << both;
}

TEST(ListenerLimits, AtTheOpenFileLimitNewcomersAreRefusedWithoutSpinningAndServiceRecovers) {
  // A connection cap above the descriptor limit, so that the limit is what
  // runs out.
  CloudProcess cloud({"--max-connections", "1000"});
  const rlimit tiny{static_cast<rlim_t>(open_descriptors(cloud.pid()) + 6),
                    static_cast<rlim_t>(open_descriptors(cloud.pid()) + 6)};
  ASSERT_EQ(prlimit(cloud.pid(), RLIMIT_NOFILE, &tiny, nullptr), 0);

  std::vector<std::unique_ptr<RawConnection>> held;
  int served = 0, refused = 0;
  for (int i = 0; i < 20; ++i) {
    held.push_back(std::make_unique<RawConnection>(port_of(cloud)));
    held.back()->send_all(kHealth);
    const std::string status = status_line(held.back()->read_response());
    if (status == "HTTP/1.1 200 OK")
      ++served;
    else if (status == "HTTP/1.1 503 Service Unavailable")
      ++refused;
    else
      ADD_FAILURE() << "connection " << i << " got \"" << status << "\"";
  }
  EXPECT_GT(served, 0);
  EXPECT_GT(refused, 0);

  // Idle at the limit, the server waits for connections instead of retrying
  // a failing accept: it uses next to no processor time.
  const double before = cpu_seconds(cloud.pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(cpu_seconds(cloud.pid()) - before, 0.3);

  held.clear();
  std::string answer;
  for (int attempt = 0; attempt < 50 && status_line(answer) != "HTTP/1.1 200 OK"; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection later(port_of(cloud));
    later.send_all(kHealth);
    answer = later.read_response();
  }
  EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace tavrel::cloud
