#include "app/host/asset_server.h"

#include "app/host/content_security_policy.h"

namespace tavrel::host {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (auto [extension, type] : kTypes)
    if (path.ends_with(extension)) return type;
  return "application/octet-stream";
}

AssetResponse serve_asset(const AssetCatalog& assets, std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";

  AssetResponse response;
  response.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
  response.headers.emplace_back("Cache-Control", "no-cache");
  // The interface routes by path: a path that names no file (no extension
  // in its last segment) is one of its screens, opened or reloaded directly.
  const std::string_view last = path.substr(path.rfind('/') + 1);
  auto body = assets.read(path);
  if (!body && !path.empty() && last.find('.') == std::string_view::npos) {
    path = "index.html";
    body = assets.read(path);
  }
  if (body) {
    response.content_type = content_type_for(path);
    response.body = std::move(*body);
  } else {
    response.status = 404;
    response.content_type = "text/plain; charset=utf-8";
    response.body = "Not found: /" + std::string(path) + "\n";
  }
  return response;
}

}  // namespace tavrel::host
