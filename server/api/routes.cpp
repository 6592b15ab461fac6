#include "server/api/routes.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "server/api/accounts_endpoints.h"
#include "server/api/commit_body.h"
#include "server/api/document_body.h"
#include "server/api/endpoints.h"
#include "server/api/listen.h"
#include "server/net/request_body.h"

namespace tavrel::cloud::api {
namespace {

// What the path after ".../documents" names.
enum class Target {
  Root,        // nothing: ".../documents:verb"
  Parent,      // the root or a document, as the parent of a query
  Document,    // collection/id/…/collection/id
  Collection,  // …/collection
};

// How a route reads its body, on the connection's thread before its
// handler runs. Every row of every table below says which; text from
// outside reaches a handler only through these.
enum class Body {
  Json,        // a JSON object, through the bounded reader (the handler takes it with net::json_object)
  FormOrJson,  // a form when the content type says so (read by the handler), else Json
  Fields,      // a record's fields straight to their stored texts; a tree is built only where a rule looks inside
  Writes,      // a commit's writes, read the same way
  Raw,         // none: the route reads no body
};

void read_body(Body body, net::Request& r) {
  switch (body) {
    case Body::FormOrJson:
      if (r.header("content-type").value_or("").starts_with("application/x-www-form-urlencoded")) return;
      [[fallthrough]];
    case Body::Json:
      net::read_json_body(r);
      return;
    case Body::Fields:
      prepare_document_body(r);
      return;
    case Body::Writes:
      prepare_commit_body(r);
      return;
    case Body::Raw:
      return;
  }
}

using Endpoint = net::Reply (*)(Services&, const net::Request&, const Segments&);

struct DocumentRoute {
  std::string_view method;
  std::string_view verb;  // the ":verb" suffix, or empty
  Target target;
  Endpoint endpoint;  // none: the server's Listening answers, as it keeps state between requests
  Body body;
};

constexpr DocumentRoute kDocumentRoutes[] = {
    {"GET", "", Target::Document, get_document, Body::Raw},
    {"PATCH", "", Target::Document, patch_document, Body::Fields},
    {"DELETE", "", Target::Document, delete_document, Body::Raw},
    {"POST", "", Target::Collection, create_document, Body::Fields},
    {"POST", "runQuery", Target::Parent, run_query, Body::Json},
    {"POST", "batchGet", Target::Root, batch_get, Body::Json},
    {"POST", "commit", Target::Root, commit, Body::Writes},
    {"POST", "listen", Target::Root, nullptr, Body::Json},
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

net::Reply health(Services&, const net::Request&) { return net::Response::json({{"status", "ok"}}); }

// The accounts API answers under its own paths and under those the hosted
// service's web SDK uses when pointed at a local emulator; it takes forms
// and JSON alike; the catalog's GET takes no body.

struct Route {
  std::string_view method;
  std::string_view path;
  net::Reply (*endpoint)(Services&, const net::Request&);
  Body body;
};

constexpr Route kRoutes[] = {
    {"GET", "/healthz", health, Body::Raw},
    {"POST", "/v1/accounts:signUp", sign_up, Body::FormOrJson},
    {"POST", "/v1/accounts:signInWithPassword", sign_in_with_password, Body::FormOrJson},
    {"POST", "/v1/accounts:sendOobCode", send_oob_code, Body::FormOrJson},
    {"POST", "/v1/accounts:update", update_account, Body::FormOrJson},
    {"POST", "/v1/accounts:resetPassword", reset_password, Body::FormOrJson},
    {"POST", "/v1/accounts:lookup", lookup_account, Body::FormOrJson},
    {"POST", "/v1/token", refresh_token, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:signUp", sign_up, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword", sign_in_with_password, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode", send_oob_code, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:update", update_account, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:resetPassword", reset_password, Body::FormOrJson},
    {"POST", "/identitytoolkit.googleapis.com/v1/accounts:lookup", lookup_account, Body::FormOrJson},
    {"POST", "/securetoken.googleapis.com/v1/token", refresh_token, Body::FormOrJson},
    {"GET", "/__/auth/action", action_page, Body::Raw},
    {"POST", "/__/auth/action", action_page, Body::Raw},  // the page's form, read by the page
    {"GET", "/__/outbox", outbox_page, Body::Raw},
    {"GET", "/v1/catalog/knownTools", known_tools, Body::Raw},
};

// The hosted functions (Services::functions), all answering POST.
struct FunctionRoute {
  std::string_view path;
  Body body;
};

constexpr FunctionRoute kFunctionRoutes[] = {
    {"/sendEmail", Body::Json},     {"/analyzeProcesses", Body::Json}, {"/createVideoRoom", Body::Json},
    {"/askAIQuestion", Body::Json}, {"/mintRoomJoinLink", Body::Json},
};

// Everything under /rooms/ (Services::rooms): the page and its assets, and
// the long polls of the relay, are read; entering and the relay's messages
// are JSON.
constexpr std::string_view kRoomsPrefix = "/rooms/";
struct RoomRoute {
  std::string_view method;
  Body body;
};
constexpr RoomRoute kRoomRoutes[] = {{"GET", Body::Raw}, {"POST", Body::Json}};

const DocumentRoute* document_route(const net::Request& r, const Segments& segments, const std::string& verb) {
  for (const auto& route : kDocumentRoutes)
    if (route.method == r.method && route.verb == verb && fits(route.target, segments)) return &route;
  return nullptr;
}

// How the request's route reads its body; Raw for paths no route has.
Body body_of(const net::Request& r) {
  for (const auto& route : kRoutes)
    if (route.path == r.path && route.method == r.method) return route.body;
  if (r.method == "POST")
    for (const auto& route : kFunctionRoutes)
      if (route.path == r.path) return route.body;
  if (r.path.starts_with(kRoomsPrefix))
    for (const auto& route : kRoomRoutes)
      if (route.method == r.method) return route.body;
  if (const auto documents = documents_path(r.path)) {
    Segments segments;
    std::string verb;
    if (split_documents_path(documents->second, segments, verb))
      if (const auto* route = document_route(r, segments, verb)) return route->body;
  }
  return Body::Raw;
}

}  // namespace

net::Handler make_routes(Services& s) {
  // A function the table has no row for would read its body undeclared.
  for (const auto& [path, function] : s.functions)
    if (std::none_of(std::begin(kFunctionRoutes), std::end(kFunctionRoutes),
                     [&path = path](const FunctionRoute& route) { return route.path == path; }))
      throw std::logic_error("the function " + path + " has no row in the route table");
  return [&s, listening = std::make_shared<Listening>(s)](const net::Request& r) -> net::Reply {
    for (const auto& route : kRoutes)
      if (route.path == r.path && route.method == r.method) return route.endpoint(s, r);
    if (r.method == "POST")
      for (const auto& [path, function] : s.functions)
        if (r.path == path) return function(r);
    if (s.rooms && r.path.starts_with(kRoomsPrefix)) return s.rooms(r);

    if (auto documents = documents_path(r.path)) {
      const auto& [project, rest] = *documents;
      if (project != s.database().project_id())
        return net::Response::error(ApiError::not_found("The project " + project + " does not exist."));
      return route_documents(s, *listening, r, rest);
    }
    return net::Response::error(ApiError::not_found("No such resource: " + r.path));
  };
}

void prepare_body(net::Request& r) { read_body(body_of(r), r); }

}  // namespace tavrel::cloud::api
