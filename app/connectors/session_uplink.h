// The native side's writes into a session record: the candidate's join and
// the process uplink, as masked document updates without credentials.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/connectors/cloud_call.h"
#include "app/probes/process_info.h"
#include "common/result.h"
#include "common/time/rfc3339.h"

namespace tavrel::connectors {

// Where the session records live; the deployment's settings by default.
struct StoreEndpoint {
  std::string origin;  // "https://host"
  std::string project_id;

  static StoreEndpoint from_settings();
};

struct UplinkDependencies {
  std::function<Result<std::vector<probes::ProcessInfo>>()> list_processes;
  std::function<time::Instant()> now = [] { return time::Instant::now(); };
};

// Records that `user_id` joined, with this machine's processes (listed
// now: a listing that fails is the call's error, and nothing is sent).
Result<CloudCall<std::string>> join_session(const StoreEndpoint& store, const std::string& session_id,
                                            const std::string& user_id, const UplinkDependencies& dependencies);

// Writes the given process list as the candidate's latest.
CloudCall<std::string> update_candidate_processes(const StoreEndpoint& store, const std::string& session_id,
                                                  const std::vector<probes::ProcessInfo>& processes,
                                                  const UplinkDependencies& dependencies);

// One path segment, every byte outside A–Z a–z 0–9 - . _ ~ percent-encoded,
// and the dots of "." and ".." too, so an id can never address another
// document.
std::string encode_path_segment(const std::string& text);

}  // namespace tavrel::connectors
