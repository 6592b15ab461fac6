#include "server/auth/verified_tokens.h"

namespace tavrel::cloud::auth {

ApiResult<Claims> VerifiedTokens::verify(std::string_view token, int64_t now) {
  std::lock_guard lock(mutex_);
  if (auto it = verified_.find(std::string(token)); it != verified_.end()) {
    if (now < it->second.expires_at) return it->second;
    verified_.erase(it);  // verified again below, for the error it now gives
  }
  auto claims = key_.verify(token, project_id_, now);
  if (!claims) return claims;
  // Bounded: a full cache starts over rather than tracking which entry is oldest.
  if (verified_.size() >= capacity_) verified_.clear();
  verified_.emplace(std::string(token), claims.value());
  return claims;
}

}  // namespace tavrel::cloud::auth
