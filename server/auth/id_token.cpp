#include "server/auth/id_token.h"

#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "common/json/reader.h"

namespace tavrel::cloud::auth {
namespace {

// Clocks of clients and servers differ a little; tokens issued "in the
// future" by this much are still taken.
constexpr int64_t kClockSkew = 300;

std::string base64url(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.size() - 1);
  return out;
}

std::optional<std::string> unbase64url(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::string text_member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ApiError invalid(const std::string& why) { return ApiError::unauthenticated("Invalid ID token: " + why + "."); }

}  // namespace

std::string issuer_for(const std::string& project_id) { return "https://securetoken.google.com/" + project_id; }

ApiResult<SigningKey> SigningKey::load_or_create(const std::filesystem::path& pem_file) {
  if (sodium_init() < 0) return ApiError::internal("libsodium could not start");
  EVP_PKEY* key = nullptr;
  if (FILE* f = std::fopen(pem_file.c_str(), "r")) {
    key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!key) return ApiError::internal("cannot read the signing key " + pem_file.string());
  } else {
    key = EVP_RSA_gen(2048);
    if (!key) return ApiError::internal("cannot make a signing key");
    const mode_t old_mask = umask(077);
    FILE* out = std::fopen(pem_file.c_str(), "w");
    umask(old_mask);
    const bool written = out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out) std::fclose(out);
    if (!written) {
      EVP_PKEY_free(key);
      return ApiError::internal("cannot write the signing key " + pem_file.string());
    }
  }
  SigningKey signing;
  signing.key_.reset(key, KeyFree{});
  unsigned char* der = nullptr;
  const int der_size = i2d_PUBKEY(key, &der);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(der, static_cast<size_t>(der_size), digest);
  OPENSSL_free(der);
  char hex[17];
  sodium_bin2hex(hex, sizeof hex, digest, 8);
  signing.key_id_ = hex;
  return signing;
}

std::string SigningKey::sign(const Json& claims) const {
  const std::string input =
      base64url(Json{{"alg", "RS256"}, {"kid", key_id_}, {"typ", "JWT"}}.dump()) + "." + base64url(claims.dump());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t size = 0;
  EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_.get());
  EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  std::string signature(size, '\0');
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(input.data()), input.size());
  EVP_MD_CTX_free(ctx);
  signature.resize(size);
  return input + "." + base64url(signature);
}

ApiResult<Claims> SigningKey::verify(std::string_view token, const std::string& project_id, int64_t now) const {
  const size_t first = token.find('.');
  const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return invalid("not a JSON Web Token");
  auto header_text = unbase64url(token.substr(0, first));
  auto payload_text = unbase64url(token.substr(first + 1, second - first - 1));
  auto signature = unbase64url(token.substr(second + 1));
  if (!header_text || !payload_text || !signature) return invalid("not a JSON Web Token");
  const Json header = json::read(*header_text);
  const Json payload = json::read(*payload_text);
  if (!header.is_object() || !payload.is_object()) return invalid("not a JSON Web Token");
  // Only the one algorithm we sign with; never "none", never HMAC.
  if (text_member(header, "alg") != "RS256") return invalid("unexpected algorithm");
  if (header.contains("kid") && header["kid"] != key_id_) return invalid("unknown key");

  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const std::string_view input = token.substr(0, second);
  const bool good = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
                    EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                                     reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!good) return invalid("bad signature");

  auto number = [&](const char* claim) -> std::optional<int64_t> {
    auto it = payload.find(claim);
    if (it == payload.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
  };
  const auto exp = number("exp"), iat = number("iat");
  if (text_member(payload, "iss") != issuer_for(project_id)) return invalid("wrong issuer");
  if (text_member(payload, "aud") != project_id) return invalid("wrong audience");
  if (!exp || !iat) return invalid("missing times");
  if (*exp <= now) return ApiError::unauthenticated("TOKEN_EXPIRED");
  if (*iat > now + kClockSkew) return invalid("issued in the future");
  const std::string sub = text_member(payload, "sub");
  if (sub.empty() || sub.size() > 128) return invalid("no subject");

  Claims claims;
  claims.uid = sub;
  claims.email = text_member(payload, "email");
  claims.email_verified = payload.contains("email_verified") && payload["email_verified"] == true;
  claims.expires_at = *exp;
  claims.all = payload;
  return claims;
}

}  // namespace tavrel::cloud::auth
