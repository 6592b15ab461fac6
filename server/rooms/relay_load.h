// The relayed calls outstanding (running or waiting for one of the relay's
// threads), by ticket, participant and room, so that no one takes more
// than their share of those threads: a long poll holds one for up to half
// a minute, and 140 of them from one participant once left every other
// room's signalling answering 503. Used on the thread that runs handlers
// only.
#pragma once

#include <map>
#include <string>

#include "server/base/api_error.h"

namespace tavrel::cloud::rooms {

class RelayLoad {
 public:
  // A page holds one long poll per Janus session, and makes its one session
  // with its ticket; the second leaves room for a poll retried after a lost
  // connection while the server still waits on the first. (A Janus session
  // is reached only with the ticket that made it: this bounds it too.)
  static constexpr size_t kLongPollsPerTicket = 2;
  // A browser holds at most six connections to an origin; a participant
  // who entered again (a second tab, a reload) has a little more.
  static constexpr size_t kCallsPerParticipant = 16;
  // Half the relay's threads (ServerOptions::relayed_calls): a room never
  // takes the other rooms' share.
  static constexpr size_t kCallsPerRoom = 32;

  struct Call {
    std::string ticket;
    std::string uid;
    std::string room;
    bool long_poll = false;
  };

  // Counts the call in, or says whose share is taken; a call counted in is
  // counted out with done().
  ApiStatus admit(const Call& call);
  void done(const Call& call);

 private:
  std::map<std::string, size_t> polls_by_ticket_, calls_by_uid_, calls_by_room_;
};

}  // namespace tavrel::cloud::rooms
