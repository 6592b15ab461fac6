// Test helper: a peer that takes any number of requests and answers none of
// them until released; then it answers them all, and every later one at
// once, with one canned HTTP answer. Stands in for a hung server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrel::testing {

class HeldUpstream {
 public:
  explicit HeldUpstream(std::string answer) : answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 64);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    origin_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    acceptor_ = std::thread([this] {
      for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, client] { serve(client); });
      }
    });
  }

  ~HeldUpstream() {
    release();
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
  }

  const std::string& origin() const { return origin_; }

  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  // Waits until `count` requests have arrived whole.
  void wait_for_requests(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return requests_.size() >= count; });
  }

  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve(int client) {
    std::string request;
    char chunk[65536];
    for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;) {
      request.append(chunk, static_cast<size_t>(n));
      const size_t head = request.find("\r\n\r\n");
      const size_t length_at = request.find("Content-Length: ");
      if (head != std::string::npos &&
          (length_at == std::string::npos || request.size() >= head + 4 + std::stoul(request.substr(length_at + 16))))
        break;
    }
    std::unique_lock lock(mutex_);
    if (!request.empty()) requests_.push_back(request);
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    lock.unlock();
    // The caller may have given up and gone: no SIGPIPE for that.
    (void)send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    close(client);
  }

  std::string answer_;
  std::string origin_;
  int listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tavrel::testing
