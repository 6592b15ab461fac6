// What lets a participant in, kept in memory (a restart makes the room page
// enter again): tickets for the relay to Janus, and the single-use join
// links the desktop opens in a browser. Used on the thread that runs
// handlers only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavrel::cloud::rooms {

struct Ticket {
  std::string room;
  std::string uid;
  std::string display_name;  // as /enter knows it: the others see this name
  // The Janus sessions made with this ticket: the only ones it reaches, so
  // a ticket never rides on someone else's session.
  std::set<uint64_t> janus_sessions;
  uint64_t issued = 0;    // order of issue, to retire the oldest
  int64_t issued_at = 0;  // seconds
  int64_t last_used = 0;  // seconds
};

struct JoinLink {
  std::string room;
  std::string uid;
  std::string display_name;
  int64_t expires_at = 0;  // seconds
};

class RoomPasses {
 public:
  static constexpr int64_t kJoinLinkLifetime = 120;
  // A page polls for events at least every half minute, so a ticket unused
  // for two minutes has no page behind it; and a call outlasts its
  // session's hour by little.
  static constexpr int64_t kTicketIdleLifetime = 120;
  static constexpr int64_t kTicketLifetime = 3 * 3600;
  // A page that enters again and again keeps its newest few tickets only.
  static constexpr size_t kTicketsPerParticipant = 8;

  std::string issue_ticket(const std::string& room, const std::string& uid, const std::string& display_name,
                           int64_t now);
  // The ticket, lapsed or not (see lapsed()): its Janus sessions are ended
  // with it.
  Ticket* ticket(const std::string& id);
  static bool lapsed(const Ticket& ticket, int64_t now);
  // Takes the ticket away; what it was.
  std::optional<Ticket> revoke(const std::string& id);
  // Takes away the room's tickets whose holder fails `takes_part`; what they were.
  std::vector<Ticket> revoke_unless(const std::string& room, const std::function<bool(const std::string&)>& takes_part);
  std::string mint_join_link(JoinLink link, int64_t now);
  // The link's holder, once: the token is spent whether or not it was valid.
  std::optional<JoinLink> redeem(const std::string& token, int64_t now);
  // The room is gone: so are its tickets and links.
  void drop_room(const std::string& room);

 private:
  std::map<std::string, Ticket> tickets_;
  std::map<std::string, JoinLink> links_;
  uint64_t issued_ = 0;
};

}  // namespace tavrel::cloud::rooms
