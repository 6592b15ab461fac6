// Test helper: one canned HTTP answer on a loopback port, and the request
// that came in: the far end of an outgoing call, for tests of its paths.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace tavrel::testing {

class FakeUpstream {
 public:
  explicit FakeUpstream(std::string answer) : answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    origin_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    thread_ = std::thread([this] {
      const int client = accept(listener_, nullptr, nullptr);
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
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  const std::string& origin() const { return origin_; }
  const std::string& request() const { return request_; }

 private:
  std::string answer_;
  std::string origin_;
  std::string request_;
  int listener_;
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
