// ID tokens: RS256 JSON Web Tokens signed with the server's own key, with
// the claims clients of the public accounts API expect.
#pragma once

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/base/api_error.h"

namespace tavrel::cloud::auth {

using Json = nlohmann::json;

struct Claims {
  std::string uid;
  std::string email;
  bool email_verified = false;
  int64_t expires_at = 0;  // seconds since the epoch
  Json all;
};

class SigningKey {
 public:
  // Reads the PEM private key, or makes a new RSA-2048 key there (mode 0600)
  // when the file does not exist yet.
  static ApiResult<SigningKey> load_or_create(const std::filesystem::path& pem_file);

  // Names this key in the token header, so a rotated key is told apart.
  const std::string& key_id() const { return key_id_; }
  std::string sign(const Json& claims) const;
  // Checks signature, algorithm, issuer, audience and times; `now` in seconds.
  ApiResult<Claims> verify(std::string_view token, const std::string& project_id, int64_t now) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  std::shared_ptr<EVP_PKEY> key_;
  std::string key_id_;
};

std::string issuer_for(const std::string& project_id);

}  // namespace tavrel::cloud::auth
