// Answers requests for the built-in interface files; shared by the desktop
// window's URI scheme and the development host.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/host/asset_catalog.h"

namespace tavrel::host {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// `path` is the request path ("/", "/index.html", "/assets/x.js"); "/" and
// paths of screens ("/monitor/abc") are the index page, and a missing file
// is 404. Every answer carries the content security policy.
AssetResponse serve_asset(const AssetCatalog& assets, std::string_view path);

std::string_view content_type_for(std::string_view path);

}  // namespace tavrel::host
