// The room page's signalling, relayed to Janus: a ticket reaches only the
// Janus sessions made with it, only the VideoRoom plugin and only its own
// room. tavrel-cloud adds Janus's api secret itself, so browsers never
// hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/http/http_client.h"
#include "server/base/api_error.h"
#include "server/net/http.h"
#include "server/rooms/janus_api.h"
#include "server/rooms/relay_shapes.h"
#include "server/rooms/room_passes.h"

namespace tavrel::cloud::rooms {

// A page makes one Janus session, and a new one after losing it.
constexpr size_t kSessionsPerTicket = 8;

// The request to send to Janus for `request`, which arrived for
// `/rooms/<room>/janus/<ticket><rest>` from `speaker`; refused when the
// ticket may not make it or the request has a shape a participant's may not.
ApiResult<http::Request> relay_request(const JanusEndpoint& janus, const Ticket& ticket, const Speaker& speaker,
                                       std::string_view rest, const net::Request& request);

// The session id in Janus's answer to a "create", if it is one.
std::optional<uint64_t> created_session(std::string_view janus_answer);

}  // namespace tavrel::cloud::rooms
