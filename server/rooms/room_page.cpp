#include "server/rooms/room_page.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "server/mail/html_escape.h"

namespace tavrel::cloud::rooms {
namespace {

std::string content_type_of(std::string_view file) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".woff2", "font/woff2"},
      {".map", "application/json"},
  };
  for (auto [extension, type] : kTypes)
    if (file.ends_with(extension)) return std::string(type);
  return "application/octet-stream";
}

std::string joined(const std::vector<std::string>& origins) {
  std::string text;
  for (const auto& origin : origins) text += (text.empty() ? "" : " ") + origin;
  return text;
}

// Media comes from the peer connection (blob: for recorded previews),
// signalling from this origin only.
std::string content_security_policy(const std::vector<std::string>& parent_origins) {
  return "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
         "media-src 'self' blob:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'self' " +
         joined(parent_origins);
}

net::Response with_headers(net::Response response, const std::vector<std::string>& parent_origins) {
  response.headers = {{"Content-Security-Policy", content_security_policy(parent_origins)},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Referrer-Policy", "no-referrer"},
                      {"Cache-Control", "no-cache"}};
  return response;
}

bool read_file(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = std::move(all).str();
  return true;
}

// Vite's file names: letters, digits, "-", "_" and dots, never leading.
bool plain_file_name(std::string_view name) {
  return !name.empty() && name[0] != '.' && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

}  // namespace

net::Response room_page(const std::filesystem::path& folder, const std::vector<std::string>& parent_origins) {
  std::string html;
  if (!read_file(folder / "room.html", html))
    return with_headers(net::Response::text(503, "The room page is not built on this server (see --room-page-dir).\n"),
                        parent_origins);
  const std::string meta =
      "<meta name=\"tavrel-parent-origins\" content=\"" + html_escape(joined(parent_origins)) + "\">\n";
  const size_t head_end = html.find("</head>");
  html.insert(head_end == std::string::npos ? 0 : head_end, meta);
  return with_headers(net::Response::text(200, std::move(html), "text/html; charset=utf-8"), parent_origins);
}

net::Response room_asset(const std::filesystem::path& folder, std::string_view file,
                         const std::vector<std::string>& parent_origins) {
  std::string body;
  if (!plain_file_name(file) || !read_file(folder / "assets" / std::string(file), body))
    return with_headers(net::Response::text(404, "No such file.\n"), parent_origins);
  return with_headers(net::Response::text(200, std::move(body), content_type_of(file)), parent_origins);
}

}  // namespace tavrel::cloud::rooms
