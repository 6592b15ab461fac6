#include "server/net/connection_limits.h"

#include <mutex>
#include <unordered_map>

namespace tavrel::cloud::net {

// Shared with the places so that a connection outliving the listener's
// bookkeeping still gives its place back safely.
struct ConnectionLimits::Place::State {
  State(size_t total_cap, size_t per_client_cap) : total_cap(total_cap), per_client_cap(per_client_cap) {}

  size_t total_cap;
  size_t per_client_cap;
  std::mutex mutex;
  size_t total = 0;
  std::unordered_map<std::string, size_t> per_client;
};

ConnectionLimits::Place::Place(std::shared_ptr<State> state, std::optional<std::string> client)
    : state_(std::move(state)), client_(std::move(client)) {}

// The place held so far is given back, not overwritten.
ConnectionLimits::Place& ConnectionLimits::Place::operator=(Place&& other) noexcept {
  if (this != &other) {
    Place given_back(std::move(*this));
    state_ = std::move(other.state_);
    client_ = std::move(other.client_);
  }
  return *this;
}

ConnectionLimits::Place::~Place() {
  if (!state_) return;  // moved from
  std::lock_guard lock(state_->mutex);
  --state_->total;
  if (!client_) return;
  const auto it = state_->per_client.find(*client_);
  if (--it->second == 0) state_->per_client.erase(it);
}

ConnectionLimits::ConnectionLimits(size_t total, size_t per_client)
    : state_(std::make_shared<Place::State>(total, per_client)) {}

std::optional<ConnectionLimits::Place> ConnectionLimits::admit(const std::optional<std::string>& client) {
  std::lock_guard lock(state_->mutex);
  if (state_->total >= state_->total_cap) return std::nullopt;
  if (client) {
    size_t& count = state_->per_client[*client];
    if (count >= state_->per_client_cap) return std::nullopt;
    ++count;
  }
  ++state_->total;
  return Place(state_, client);
}

}  // namespace tavrel::cloud::net
