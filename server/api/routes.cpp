#include "server/api/routes.h"

#include "server/api/accounts_endpoints.h"
#include "server/api/endpoints.h"

namespace tavrel::cloud::api {
namespace {

// What the path after ".../documents" names.
enum class Target {
  Root,        // nothing: ".../documents:verb"
  Parent,      // the root or a document, as the parent of a query
  Document,    // collection/id/…/collection/id
  Collection,  // …/collection
};

using Endpoint = net::Reply (*)(Services&, const net::Request&, const Segments&);

struct DocumentRoute {
  std::string_view method;
  std::string_view verb;  // the ":verb" suffix, or empty
  Target target;
  Endpoint endpoint;
};

constexpr DocumentRoute kDocumentRoutes[] = {
    {"GET", "", Target::Document, get_document},       {"PATCH", "", Target::Document, patch_document},
    {"DELETE", "", Target::Document, delete_document}, {"POST", "", Target::Collection, create_document},
    {"POST", "runQuery", Target::Parent, run_query},   {"POST", "batchGet", Target::Root, batch_get},
    {"POST", "commit", Target::Root, commit},          {"POST", "listen", Target::Root, listen},
};

bool fits(Target target, const Segments& segments) {
  switch (target) {
    case Target::Root:
      return segments.empty();
    case Target::Parent:
      return segments.size() % 2 == 0;
    case Target::Document:
      return !segments.empty() && segments.size() % 2 == 0;
    case Target::Collection:
      return segments.size() % 2 == 1;
  }
  return false;
}

// Splits the still-encoded path into decoded segments, so an encoded "/"
// stays inside its segment, and the ":verb" suffix of the last segment.
bool split_documents_path(std::string_view rest, Segments& segments, std::string& verb) {
  const size_t last_slash = rest.rfind('/');
  const size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos && (last_slash == std::string_view::npos || colon > last_slash)) {
    verb = std::string(rest.substr(colon + 1));
    rest = rest.substr(0, colon);
  }
  if (rest.empty()) return true;
  if (rest[0] != '/') return false;
  rest.remove_prefix(1);
  while (true) {
    const size_t slash = rest.find('/');
    segments.push_back(net::percent_decode(rest.substr(0, slash)));
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

net::Reply route_documents(Services& s, const net::Request& r, std::string_view rest) {
  Segments segments;
  std::string verb;
  if (!split_documents_path(rest, segments, verb))
    return net::Response::error(ApiError::not_found("No such resource: " + r.path));
  for (const auto& segment : segments)
    if (auto ok = store::validate_segment(segment); !ok) return net::Response::error(ok.failure());
  bool path_known = false;
  for (const auto& route : kDocumentRoutes) {
    if (route.verb != verb || !fits(route.target, segments)) continue;
    path_known = true;
    if (route.method == r.method) return route.endpoint(s, r, segments);
  }
  if (path_known)
    return net::Response::error({405, "INVALID_ARGUMENT", "Method " + r.method + " is not allowed here."});
  return net::Response::error(ApiError::not_found("No such resource: " + r.path));
}

// The accounts API answers under its own paths and under those the hosted
// service's web SDK uses when pointed at a local emulator.
struct Route {
  std::string_view method;
  std::string_view path;
  net::Reply (*endpoint)(Services&, const net::Request&);
};

constexpr Route kRoutes[] = {
    {"POST", "/v1/accounts:signUp", sign_up},
    {"POST", "/v1/accounts:signInWithPassword", sign_in_with_password},
    {"POST", "/v1/accounts:sendOobCode", send_oob_code},
    {"POST", "/v1/accounts:update", update_account},
    {"POST", "/v1/accounts:resetPassword", reset_password},
    {"POST", "/v1/accounts:lookup", lookup_account},
    {"POST", "/v1/token", refresh_token},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:signUp", sign_up},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword", sign_in_with_password},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode", send_oob_code},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:update", update_account},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:resetPassword", reset_password},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:lookup", lookup_account},
    {"POST", "/securetoken.googleapis.com/v1/token", refresh_token},
    {"GET", "/__/auth/action", action_page},
    {"POST", "/__/auth/action", action_page},
    {"GET", "/__/outbox", outbox_page},
};

}  // namespace

net::Handler make_routes(Services& s) {
  return [&s](const net::Request& r) -> net::Reply {
    if (r.path == "/healthz" && r.method == "GET") return net::Response::json({{"status", "ok"}});
    if (r.method == "POST")
      for (const auto& [path, function] : s.functions)
        if (r.path == path) return function(r);
    for (const auto& route : kRoutes)
      if (route.path == r.path && route.method == r.method) return route.endpoint(s, r);

    const std::string prefix = "/v1/projects/";
    if (r.path.starts_with(prefix)) {
      std::string_view rest = std::string_view(r.path).substr(prefix.size());
      const size_t slash = rest.find('/');
      const std::string project = net::percent_decode(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
      for (std::string_view database : {"/databases/(default)/documents", "/databases/%28default%29/documents"}) {
        if (!rest.starts_with(database)) continue;
        if (project != s.database().project_id())
          return net::Response::error(ApiError::not_found("The project " + project + " does not exist."));
        return route_documents(s, r, rest.substr(database.size()));
      }
    }
    return net::Response::error(ApiError::not_found("No such resource: " + r.path));
  };
}

}  // namespace tavrel::cloud::api
