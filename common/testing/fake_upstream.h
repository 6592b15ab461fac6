// Test helper: one canned HTTP answer on a loopback port, and the request
// that came in: the far end of an outgoing call, for tests of its paths.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "common/testing/loopback_server.h"

namespace tavrel::testing {

class FakeUpstream {
 public:
  explicit FakeUpstream(std::string answer) : answer_(std::move(answer)), listener_(listen_on_loopback(1)) {
    thread_ = std::thread([this] {
      const int client = accept(listener_.fd, nullptr, nullptr);
      if (client < 0) return;
      char chunk[65536];
      for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;) {
        request_.append(chunk, static_cast<size_t>(n));
        const size_t head = request_.find("\r\n\r\n");
        const size_t length_at = request_.find("Content-Length: ");
        if (head != std::string::npos && length_at != std::string::npos &&
            request_.size() >= head + 4 + std::stoul(request_.substr(length_at + 16)))
          break;
      }
      (void)write(client, answer_.data(), answer_.size());
      close(client);
    });
  }
  ~FakeUpstream() {
    shutdown(listener_.fd, SHUT_RDWR);
    close(listener_.fd);
    thread_.join();
  }
  const std::string& origin() const { return listener_.origin; }
  const std::string& request() const { return request_; }

 private:
  std::string answer_;
  std::string request_;
  LoopbackListener listener_;
  std::thread thread_;
};

inline std::string http_answer(int status, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// An answer that breaks off: the body stops short of its declared length
// and the connection closes.
inline std::string http_answer_cut_off(int status, const std::string& body_start) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_start.size() + 100) +
         "\r\nConnection: close\r\n\r\n" + body_start;
}

}  // namespace tavrel::testing
