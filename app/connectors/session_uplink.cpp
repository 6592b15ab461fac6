#include "app/connectors/session_uplink.h"

#include <chrono>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "common/http/http_client.h"
#include "tavrel/session_record_fields.h"
#include "tavrel/settings.h"

namespace tavrel::connectors {
namespace {

using Json = nlohmann::ordered_json;
namespace record = session_record::fields;
namespace process_entry = session_record::process_entry;

// A field the server lets the native side write without credentials: naming
// any other fails to compile rather than being refused at run time.
struct NativeField {
  consteval NativeField(const char* field) : name(field) {
    if (!session_record::contains(session_record::writers::native, field))
      throw "not a field the native side may write";
  }
  const char* name;
};

struct FieldValue {
  NativeField field;
  Json value;
};

// A peer that never answers is given up on rather than left holding a
// transfer. The join is written once and may take its time; a process write
// goes out every 3 seconds and holds its session's next one back while it
// is out, so it is given a few of those periods: a write of a few kilobytes
// that a working store has not answered by then is stale anyway.
constexpr auto kJoinConnectTimeout = std::chrono::seconds(15);
constexpr auto kJoinTotalTimeout = std::chrono::seconds(60);
constexpr auto kProcessWriteTimeout = std::chrono::seconds(10);

struct Timeouts {
  std::chrono::seconds connect, total;
};

Json text_value(const std::string& s) { return {{"stringValue", s}}; }

Json process_list_value(const std::vector<probes::ProcessInfo>& processes) {
  Json values = Json::array();
  for (const auto& p : processes)
    values.push_back(
        {{"mapValue",
          {{"fields", {{process_entry::pid, text_value(p.pid)}, {process_entry::name, text_value(p.name)}}}}}});
  return {{"arrayValue", {{"values", values}}}};
}

// One masked write of `values`, in their order; `failure_prefix` begins the text of a refusal.
CloudCall<std::string> write_fields(const StoreEndpoint& store, const std::string& session_id,
                                    std::initializer_list<FieldValue> values, Timeouts timeouts, std::string success,
                                    std::string failure_prefix) {
  Json fields = Json::object();
  for (const auto& [field, value] : values) fields[field.name] = value;
  std::string url = store.origin + "/v1/projects/" + store.project_id + "/databases/(default)/documents/sessionJoins/" +
                    encode_path_segment(session_id);
  char separator = '?';
  for (const auto& [name, _] : fields.items()) {
    url += separator + std::string("updateMask.fieldPaths=") + name;
    separator = '&';
  }
  http::Request request;
  request.method = "PATCH";
  request.url = url;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = Json{{"fields", fields}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  request.connect_timeout = timeouts.connect;
  request.total_timeout = timeouts.total;
  return {std::move(request),
          [success = std::move(success),
           failure_prefix = std::move(failure_prefix)](const Result<http::Response>& response) -> Result<std::string> {
            if (!response) return Error{"Failed to send request: " + outside_text(response.error())};
            // Only the status counts: a body that broke off after a 2xx is not read.
            if (is_success(response.value())) return success;
            return Error{failure_prefix + body_text(response.value())};
          }};
}

}  // namespace

StoreEndpoint StoreEndpoint::from_settings() {
  return {std::string(settings::firestore_origin), std::string(settings::project_id)};
}

std::string encode_path_segment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A segment "." or ".." would be removed from the path as written
  // (libcurl, like any URL parser, resolves dot segments); encoded it is
  // sent as it is.
  const bool dot_segment = text == "." || text == "..";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       (c == '.' && !dot_segment) || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

Result<CloudCall<std::string>> join_session(const StoreEndpoint& store, const std::string& session_id,
                                            const std::string& user_id, const UplinkDependencies& dependencies) {
  auto processes = dependencies.list_processes();
  if (!processes) return Error{processes.error()};
  const std::string now = time::format_rfc3339(dependencies.now(), time::UtcSuffix::PlusZero);
  return write_fields(store, session_id,
                      {{record::candidate_joined, {{"booleanValue", true}}},
                       {record::candidate_user_id, text_value(user_id)},
                       {record::candidate_joined_at, {{"timestampValue", now}}},
                       {record::candidate_processes, process_list_value(processes.value())},
                       {record::last_update, {{"timestampValue", now}}}},
                      {kJoinConnectTimeout, kJoinTotalTimeout}, "Session joined and monitoring started",
                      "Failed to join session: ");
}

CloudCall<std::string> update_candidate_processes(const StoreEndpoint& store, const std::string& session_id,
                                                  const std::vector<probes::ProcessInfo>& processes,
                                                  const UplinkDependencies& dependencies) {
  const std::string now = time::format_rfc3339(dependencies.now(), time::UtcSuffix::PlusZero);
  return write_fields(store, session_id,
                      {{record::candidate_processes, process_list_value(processes)},
                       {record::last_update, {{"timestampValue", now}}},
                       {record::candidate_last_seen, {{"timestampValue", now}}}},
                      {kProcessWriteTimeout, kProcessWriteTimeout}, "Candidate processes updated successfully",
                      "Failed to update candidate processes: ");
}

}  // namespace tavrel::connectors
