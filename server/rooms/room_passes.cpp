#include "server/rooms/room_passes.h"

#include <iterator>

#include "server/auth/password_hash.h"

namespace tavrel::cloud::rooms {

using auth::random_token;

// Finding the participant's oldest ticket scans them all: tickets are few
// (participants times kTicketsPerParticipant) and entering is rare. Idle
// tickets go on the way; their Janus sessions have timed out already.
std::string RoomPasses::issue_ticket(const std::string& room, const std::string& uid, const std::string& display_name,
                                     int64_t now) {
  std::erase_if(tickets_, [now](const auto& entry) { return entry.second.last_used + kTicketIdleLifetime <= now; });
  size_t held = 0;
  auto oldest = tickets_.end();
  for (auto it = tickets_.begin(); it != tickets_.end(); ++it) {
    if (it->second.room != room || it->second.uid != uid) continue;
    ++held;
    if (oldest == tickets_.end() || it->second.issued < oldest->second.issued) oldest = it;
  }
  if (held >= kTicketsPerParticipant) tickets_.erase(oldest);
  std::string id = random_token();
  tickets_[id] = Ticket{room, uid, display_name, {}, ++issued_, now, now};
  return id;
}

Ticket* RoomPasses::ticket(const std::string& id) {
  const auto it = tickets_.find(id);
  return it == tickets_.end() ? nullptr : &it->second;
}

bool RoomPasses::lapsed(const Ticket& ticket, int64_t now) {
  return ticket.last_used + kTicketIdleLifetime <= now || ticket.issued_at + kTicketLifetime <= now;
}

std::optional<Ticket> RoomPasses::revoke(const std::string& id) {
  const auto it = tickets_.find(id);
  if (it == tickets_.end()) return std::nullopt;
  Ticket revoked = std::move(it->second);
  tickets_.erase(it);
  return revoked;
}

std::vector<Ticket> RoomPasses::revoke_unless(const std::string& room,
                                              const std::function<bool(const std::string&)>& takes_part) {
  std::vector<Ticket> revoked;
  std::erase_if(tickets_, [&](auto& entry) {
    if (entry.second.room != room || takes_part(entry.second.uid)) return false;
    revoked.push_back(std::move(entry.second));
    return true;
  });
  return revoked;
}

std::string RoomPasses::mint_join_link(JoinLink link, int64_t now) {
  std::erase_if(links_, [now](const auto& entry) { return entry.second.expires_at <= now; });
  link.expires_at = now + kJoinLinkLifetime;
  std::string token = random_token();
  links_[token] = std::move(link);
  return token;
}

std::optional<JoinLink> RoomPasses::redeem(const std::string& token, int64_t now) {
  const auto it = links_.find(token);
  if (it == links_.end()) return std::nullopt;
  JoinLink link = std::move(it->second);
  links_.erase(it);
  if (link.expires_at <= now) return std::nullopt;
  return link;
}

void RoomPasses::drop_room(const std::string& room) {
  std::erase_if(tickets_, [&room](const auto& entry) { return entry.second.room == room; });
  std::erase_if(links_, [&room](const auto& entry) { return entry.second.room == room; });
}

}  // namespace tavrel::cloud::rooms
