#include "server/api/routes.h"

#include <optional>
#include <utility>

#include "server/api/accounts_endpoints.h"
#include "server/api/commit_body.h"
#include "server/api/document_body.h"
#include "server/api/endpoints.h"
#include "server/api/listen.h"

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
// Reads the body on the connection's thread, before the handler runs.
using BodyPreparer = void (*)(net::Request&);
// The body as a JSON tree, which the network layer reads when no preparer
// did: fine for the small bodies of reads and queries.
constexpr BodyPreparer kJsonTree = nullptr;

struct DocumentRoute {
  std::string_view method;
  std::string_view verb;  // the ":verb" suffix, or empty
  Target target;
  Endpoint endpoint;  // none: the server's Listening answers, as it keeps state between requests
  BodyPreparer prepare;
};

// The routes that carry a record's fields read them straight to their
// stored texts; a tree is built later only where a rule looks inside.
constexpr DocumentRoute kDocumentRoutes[] = {
    {"GET", "", Target::Document, get_document, kJsonTree},
    {"PATCH", "", Target::Document, patch_document, prepare_document_body},
    {"DELETE", "", Target::Document, delete_document, kJsonTree},
    {"POST", "", Target::Collection, create_document, prepare_document_body},
    {"POST", "runQuery", Target::Parent, run_query, kJsonTree},
    {"POST", "batchGet", Target::Root, batch_get, kJsonTree},
    {"POST", "commit", Target::Root, commit, prepare_commit_body},
    {"POST", "listen", Target::Root, nullptr, kJsonTree},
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

// The path after ".../documents" and the project it names; nothing for
// paths outside the documents API.
std::optional<std::pair<std::string, std::string_view>> documents_path(std::string_view path) {
  constexpr std::string_view prefix = "/v1/projects/";
  if (!path.starts_with(prefix)) return std::nullopt;
  std::string_view rest = path.substr(prefix.size());
  const size_t slash = rest.find('/');
  std::string project = net::percent_decode(rest.substr(0, slash));
  rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  for (std::string_view database : {"/databases/(default)/documents", "/databases/%28default%29/documents"})
    if (rest.starts_with(database)) return std::pair{std::move(project), rest.substr(database.size())};
  return std::nullopt;
}

net::Reply route_documents(Services& s, Listening& listening, const net::Request& r, std::string_view rest) {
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
    if (route.method == r.method) return route.endpoint ? route.endpoint(s, r, segments) : listening.listen(r);
  }
  if (path_known)
    return net::Response::error({405, "INVALID_ARGUMENT", "Method " + r.method + " is not allowed here."});
  return net::Response::error(ApiError::not_found("No such resource: " + r.path));
}

// The accounts API answers under its own paths and under those the hosted
// service's web SDK uses when pointed at a local emulator. These routes
// read their bodies as a JSON tree (or a form, for the token endpoint),
// bounded by the network layer; the catalog's GET takes none.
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
    {"GET", "/v1/catalog/knownTools", known_tools},
};

}  // namespace

net::Handler make_routes(Services& s) {
  return [&s, listening = std::make_shared<Listening>(s)](const net::Request& r) -> net::Reply {
    if (r.path == "/healthz" && r.method == "GET") return net::Response::json({{"status", "ok"}});
    if (r.method == "POST")
      for (const auto& [path, function] : s.functions)
        if (r.path == path) return function(r);
    for (const auto& route : kRoutes)
      if (route.path == r.path && route.method == r.method) return route.endpoint(s, r);
    if (s.rooms && r.path.starts_with("/rooms/")) return s.rooms(r);

    if (auto documents = documents_path(r.path)) {
      const auto& [project, rest] = *documents;
      if (project != s.database().project_id())
        return net::Response::error(ApiError::not_found("The project " + project + " does not exist."));
      return route_documents(s, *listening, r, rest);
    }
    return net::Response::error(ApiError::not_found("No such resource: " + r.path));
  };
}

void prepare_body(net::Request& r) {
  const auto documents = documents_path(r.path);
  if (!documents) return;
  Segments segments;
  std::string verb;
  if (!split_documents_path(documents->second, segments, verb)) return;
  for (const auto& route : kDocumentRoutes) {
    if (route.method != r.method || route.verb != verb || !fits(route.target, segments)) continue;
    if (route.prepare) route.prepare(r);
    return;
  }
}

}  // namespace tavrel::cloud::api
