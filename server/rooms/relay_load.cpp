#include "server/rooms/relay_load.h"

namespace tavrel::cloud::rooms {
namespace {

void count_out(std::map<std::string, size_t>& counts, const std::string& key) {
  const auto it = counts.find(key);
  if (it != counts.end() && --it->second == 0) counts.erase(it);
}

size_t count_of(const std::map<std::string, size_t>& counts, const std::string& key) {
  const auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

ApiStatus RelayLoad::admit(const Call& call) {
  if (call.long_poll && count_of(polls_by_ticket_, call.ticket) >= kLongPollsPerTicket)
    return ApiError::resource_exhausted("This call already waits for its events; try again when that wait ends.");
  if (count_of(calls_by_uid_, call.uid) >= kCallsPerParticipant || count_of(calls_by_room_, call.room) >= kCallsPerRoom)
    return ApiError::resource_exhausted("Too many requests are waiting in this call; try again in a moment.");
  if (call.long_poll) ++polls_by_ticket_[call.ticket];
  ++calls_by_uid_[call.uid];
  ++calls_by_room_[call.room];
  return Done{};
}

void RelayLoad::done(const Call& call) {
  if (call.long_poll) count_out(polls_by_ticket_, call.ticket);
  count_out(calls_by_uid_, call.uid);
  count_out(calls_by_room_, call.room);
}

}  // namespace tavrel::cloud::rooms
