// How many connections the listener holds, in all and per client, so that
// neither one client nor all of them together can take every descriptor
// the process may open.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tavrel::cloud::net {

class ConnectionLimits {
 public:
  // A connection's place; given back when destroyed.
  class Place {
   public:
    Place(Place&&) = default;
    Place& operator=(Place&& other) noexcept;
    ~Place();

   private:
    friend class ConnectionLimits;
    struct State;
    Place(std::shared_ptr<State> state, std::optional<std::string> client);
    std::shared_ptr<State> state_;
    std::optional<std::string> client_;
  };

  ConnectionLimits(size_t total, size_t per_client);

  // A place, or none when the listener or this client is at its cap. A
  // client without a key (one on this machine) counts only towards the
  // total.
  std::optional<Place> admit(const std::optional<std::string>& client);

 private:
  std::shared_ptr<Place::State> state_;
};

}  // namespace tavrel::cloud::net
