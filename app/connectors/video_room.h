// A video room: the deployment's /createVideoRoom function makes one and
// answers its address.
#pragma once

#include <optional>
#include <string>

#include "app/connectors/cloud_call.h"

namespace tavrel::connectors {

// The room's URL, or an error text beginning "❌ ". Without a name the room
// is called "tavrel-" and the current Unix time in seconds.
CloudCall<std::string> create_video_room(const std::string& functions_base_url,
                                         const std::optional<std::string>& session_name);

}  // namespace tavrel::connectors
