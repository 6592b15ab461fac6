// Test helper: the listening side of the stand-in peers of outgoing calls,
// on a free loopback port.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrel::testing {

struct LoopbackListener {
  int fd;
  std::string origin;  // "http://127.0.0.1:<port>"
};

inline LoopbackListener listen_on_loopback(int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, backlog);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return {fd, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))};
}

// Serves every connection on a thread of its own; `serve` closes it.
// stop() ends accepting and waits for the connections, so an owner calls
// it before anything `serve` uses goes away.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int client)> serve)
      : serve_(std::move(serve)), listener_(listen_on_loopback(64)) {
    acceptor_ = std::thread([this] {
      for (int client; (client = accept(listener_.fd, nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, client] { serve_(client); });
      }
    });
  }
  ~LoopbackServer() { stop(); }

  const std::string& origin() const { return listener_.origin; }

  void stop() {
    if (!acceptor_.joinable()) return;
    shutdown(listener_.fd, SHUT_RDWR);
    close(listener_.fd);
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
  }

 private:
  std::function<void(int client)> serve_;
  LoopbackListener listener_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tavrel::testing
