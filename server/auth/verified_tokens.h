// ID tokens already verified, remembered until they expire. A client sends
// the same token with every request for up to an hour, and checking its RSA
// signature again each time was a fifteenth of the thread that runs
// handlers under load. The signature of a given text cannot change, so only
// the expiry is checked again on each use.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/auth/id_token.h"

namespace tavrel::cloud::auth {

class VerifiedTokens {
 public:
  VerifiedTokens(const SigningKey& key, std::string project_id, size_t capacity = 4096)
      : key_(key), project_id_(std::move(project_id)), capacity_(capacity) {}

  // What SigningKey::verify gives for `token` at `now` (seconds).
  ApiResult<Claims> verify(std::string_view token, int64_t now);

 private:
  const SigningKey& key_;
  const std::string project_id_;
  const size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Claims> verified_;
};

}  // namespace tavrel::cloud::auth
