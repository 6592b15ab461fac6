#include "server/net/http.h"

namespace tavrel::cloud::net {

std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k == name) return v;
  return std::nullopt;
}

std::optional<std::string> Request::param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

std::vector<std::string> Request::params(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : query)
    if (k == name) values.push_back(v);
  return values;
}

Response Response::json(const nlohmann::json& body, int status) {
  Response r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

Response Response::text(int status, std::string body, std::string type) {
  Response r;
  r.status = status;
  r.content_type = std::move(type);
  r.body = std::move(body);
  return r;
}

void EventStream::send_latest(std::shared_ptr<const std::string> event) {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  pending_ = std::move(event);
  notify(std::move(lock));
}

void EventStream::close(std::string final_event) {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  closed_ = true;
  final_ = std::move(final_event);
  notify(std::move(lock));
}

void EventStream::close_at(std::chrono::system_clock::time_point when, std::string final_event) {
  std::lock_guard lock(mutex_);
  close_at_ = when;
  close_at_event_ = std::move(final_event);
}

std::optional<std::chrono::system_clock::duration> EventStream::close_if_due() {
  std::unique_lock lock(mutex_);
  if (!close_at_ || closed_) return std::nullopt;
  const auto left = *close_at_ - std::chrono::system_clock::now();
  if (left > std::chrono::system_clock::duration::zero()) return left;
  closed_ = true;
  final_ = std::move(close_at_event_);
  notify(std::move(lock));
  return std::nullopt;
}

void EventStream::notify(std::unique_lock<std::mutex> lock) {
  // Called unlocked: the waker may take a lock of its own.
  auto waker = wake_;
  lock.unlock();
  if (waker) waker();
}

bool EventStream::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventStream::set_waker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

std::shared_ptr<const std::string> EventStream::take_pending() {
  std::lock_guard lock(mutex_);
  auto out = std::exchange(pending_, nullptr);
  if (closed_ && !final_.empty())
    out = std::make_shared<const std::string>((out ? *out : std::string()) + std::exchange(final_, {}));
  return out;
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else if (plus_is_space && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tavrel::cloud::net
