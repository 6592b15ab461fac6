// What a participant's requests to Janus may carry: for each request the
// members the room page needs, nothing more. Janus takes much else from
// any client (recording to a path of its choosing, chosen session and
// publisher ids, bitrates, the room's secret), so a member outside the
// list is refused, naming it, rather than passed on.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "server/base/api_error.h"

namespace tavrel::cloud::rooms {

// What the relay knows of the participant a request speaks for.
struct Speaker {
  int64_t janus_room = 0;    // the only room its requests name
  std::string display_name;  // the name /enter knows: the others see this one
};

// Checks `message`, a Janus request already known to be allowed at its
// path, against its allowed shape, and makes it the speaker's: members the
// page's Janus library adds beside every request (its token, an api secret,
// the session and handle ids the path already names) are dropped, and the
// display name a publisher joins or configures with is the speaker's.
ApiStatus shape_for_participant(nlohmann::json& message, const Speaker& speaker);

}  // namespace tavrel::cloud::rooms
