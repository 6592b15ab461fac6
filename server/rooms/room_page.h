// The room page and its assets, read from the folder the interface's build
// wrote them to: GET /rooms/<name> answers room.html, /rooms/assets/<file>
// the files beside it. The page may only be framed by the interface.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/net/http.h"

namespace tavrel::cloud::rooms {

// `parent_origins` are the interface's origins, which may frame the page
// and post it the user's ID token; the page learns them from the meta tag
// "tavrel-parent-origins" (space-separated, "scheme://host:*" for any port).
net::Response room_page(const std::filesystem::path& folder, const std::vector<std::string>& parent_origins);
// `file` is what follows "/rooms/assets/".
net::Response room_asset(const std::filesystem::path& folder, std::string_view file,
                         const std::vector<std::string>& parent_origins);

}  // namespace tavrel::cloud::rooms
