#include "server/api/commit_body.h"

#include <simdjson.h>

#include <optional>
#include <set>

#include "server/api/endpoints.h"
#include "server/api/write_json.h"
#include "server/base/json_text.h"
#include "server/store/canonical/canonical_text.h"

namespace tavrel::cloud::api {
namespace {

namespace dom = simdjson::dom;

// One write with its update's fields already in stored form; `rest` is the
// write without them.
struct PreparedWrite {
  store::Json rest;
  std::optional<store::Fields> fields;
};
using PreparedWrites = std::vector<PreparedWrite>;

// A small part of a write as a tree; nothing when the fast reader cannot tell.
std::optional<store::Json> tree_of(dom::element element) { return parse_json(simdjson::minify(element)); }

// The members of an object, each name once (the library keeps the last of
// repeated names, the tree reading does not: such bodies take that path).
std::optional<std::vector<dom::key_value_pair>> members_of(dom::element element) {
  dom::object object;
  if (element.get_object().get(object)) return std::nullopt;
  std::vector<dom::key_value_pair> members;
  std::set<std::string_view> names;
  for (dom::key_value_pair member : object) {
    if (!names.insert(member.key).second) return std::nullopt;
    members.push_back(member);
  }
  return members;
}

std::optional<PreparedWrite> prepared_write(dom::element element) {
  auto members = members_of(element);
  if (!members) return std::nullopt;
  PreparedWrite write{store::Json::object(), std::nullopt};
  for (const auto& [key, value] : *members) {
    if (key != "update" || !value.is_object()) {
      auto tree = tree_of(value);
      if (!tree) return std::nullopt;
      write.rest[std::string(key)] = std::move(*tree);
      continue;
    }
    auto update_members = members_of(value);
    if (!update_members) return std::nullopt;
    store::Json update = store::Json::object();
    for (const auto& [update_key, update_value] : *update_members) {
      if (update_key == "fields") {
        auto texts = store::canonical_field_texts(update_value);
        if (!texts) return std::nullopt;
        write.fields = store::Fields::from_canonical_texts(std::move(*texts));
        continue;
      }
      auto tree = tree_of(update_value);
      if (!tree) return std::nullopt;
      update[std::string(update_key)] = std::move(*tree);
    }
    write.rest["update"] = std::move(update);
  }
  return write;
}

// Only {"writes":[…]} of writes of the usual shape; anything else, such as a
// transaction, is the tree reading's to answer.
std::optional<PreparedWrites> prepared_writes(const std::string& body) {
  thread_local dom::parser parser;
  dom::element root;
  if (parser.parse(body).get(root)) return std::nullopt;
  auto members = members_of(root);
  if (!members) return std::nullopt;
  PreparedWrites writes;
  for (const auto& [key, value] : *members) {
    dom::array list;
    if (key != "writes" || value.get_array().get(list)) return std::nullopt;
    for (dom::element element : list) {
      auto write = prepared_write(element);
      if (!write) return std::nullopt;
      writes.push_back(std::move(*write));
    }
  }
  return writes;
}

}  // namespace

void prepare_commit_body(net::Request& r) {
  try {
    if (auto writes = prepared_writes(r.body)) r.prepared = std::move(*writes);
  } catch (const std::exception&) {
    r.prepared.reset();  // the handler reads the text again and reports the error
  }
}

namespace {

// The public API's cap, and its error: a commit is one SQLite transaction,
// which a caller must not make as long as it likes.
constexpr size_t kMaxWrites = 500;

ApiError too_many_writes() { return ApiError::invalid_argument("maximum 500 writes allowed per request"); }

}  // namespace

ApiResult<std::vector<store::Write>> commit_writes(const net::Request& r, const store::Database& database) {
  std::vector<store::Write> writes;
  if (auto* prepared = std::any_cast<PreparedWrites>(&r.prepared)) {
    PreparedWrites taken = std::move(*prepared);
    r.prepared.reset();
    if (taken.size() > kMaxWrites) return too_many_writes();
    for (auto& [rest, fields] : taken) {
      auto write = parse_write(std::move(rest), database);
      if (!write) return write.failure();
      if (fields) write.value().fields = std::move(*fields);
      writes.push_back(std::move(write).value());
    }
    return writes;
  }
  auto body = json_body(r);
  if (!body) return body.failure();
  if (body.value().contains("transaction"))
    return ApiError::invalid_argument(
        "Transactions are not supported by this server; use preconditions (currentDocument.updateTime).");
  store::Json& root = body.value();
  const auto found = root.find("writes");
  store::Json list = found == root.end() ? store::Json::array() : std::move(*found);
  if (!list.is_array()) return ApiError::invalid_argument("writes must be an array.");
  if (list.size() > kMaxWrites) return too_many_writes();
  for (auto& w : list) {
    auto write = parse_write(std::move(w), database);
    if (!write) return write.failure();
    writes.push_back(std::move(write).value());
  }
  return writes;
}

}  // namespace tavrel::cloud::api
