// Live listening, our extension of the protocol: the state at once, then
// once per change, as server-sent events.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/api/services.h"

namespace tavrel::cloud::api {

// The listeners of one server. They share the event text of the latest
// snapshot: a change is written out once for all the listeners of that
// document, not once per listener. Used on the thread that runs handlers
// only, as are the change feed's callbacks. Made with std::make_shared.
class Listening : public std::enable_shared_from_this<Listening> {
 public:
  explicit Listening(Services& services) : services_(services) {}
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  net::Reply listen(const net::Request& request);

 private:
  std::shared_ptr<const std::string> snapshot_event(const std::vector<store::DocumentRef>& documents);

  Services& services_;
  // Each listener holds a connection and a place in the change feed: an
  // account may keep this many at once (a page needs a few, per tab).
  static constexpr size_t kListenersPerAccount = 100;
  std::unordered_map<std::string, size_t> listeners_per_account_;
  std::string last_signature_;
  std::shared_ptr<const std::string> last_event_;
};

}  // namespace tavrel::cloud::api
