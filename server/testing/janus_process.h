// A real Janus for tests: Debian's /usr/bin/janus on a free loopback port,
// configured by scripts/janus-config.sh in a fresh folder, as the local
// deployment runs it.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <nlohmann/json.hpp>
#include <string>

namespace tavrel::cloud::testing {

class JanusProcess {
 public:
  static constexpr const char* kBinary = "/usr/bin/janus";
  // False where the janus package is missing; the setup installs it.
  static bool installed();

  JanusProcess();
  ~JanusProcess();
  JanusProcess(const JanusProcess&) = delete;
  JanusProcess& operator=(const JanusProcess&) = delete;

  const std::string& url() const { return url_; }  // "http://127.0.0.1:PORT/janus"
  const std::string& folder() const { return folder_; }
  std::string api_secret_file() const { return folder_ + "/api-secret"; }
  std::string admin_key_file() const { return folder_ + "/admin-key"; }
  // The VideoRoom rooms Janus holds, as its "list" describes them, asked
  // with the admin key.
  nlohmann::json rooms() const;
  size_t room_count() const { return rooms().size(); }
  // Whether Janus still holds the session with this id.
  bool has_session(uint64_t id) const;

 private:
  std::string folder_;
  std::string url_;
  pid_t pid_ = 0;
};

}  // namespace tavrel::cloud::testing
