#include "app/host/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::host {
namespace {

std::optional<std::vector<uint8_t>> decode_base64(std::string_view text) {
  std::vector<uint8_t> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// The non-empty lines of a minisign file, without line endings.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

Result<MinisignPublicKey> MinisignPublicKey::parse(std::string_view text) {
  auto lines = lines_of(text);
  if (!lines.empty() && lines.front().starts_with(kUntrusted)) lines.erase(lines.begin());
  if (lines.size() != 1) return Error{"a minisign public key has one key line"};
  auto bytes = decode_base64(lines.front());
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
    return Error{"not a minisign Ed25519 public key"};
  MinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

Status verify_minisign(std::string_view data, std::string_view signature_file, const MinisignPublicKey& key) {
  if (sodium_init() < 0) return Error{"the signature library could not start"};
  const auto lines = lines_of(signature_file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return Error{"malformed minisign signature"};
  auto signature = decode_base64(lines[1]);
  auto global_signature = decode_base64(lines[3]);
  if (!signature || signature->size() != 74 || !global_signature || global_signature->size() != 64)
    return Error{"malformed minisign signature"};
  if (!std::equal(key.key_id.begin(), key.key_id.end(), signature->begin() + 2))
    return Error{"the signature was made with another key"};

  const uint8_t* sig = signature->data() + 10;
  const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()), 2);
  bool valid = false;
  if (algorithm == "ED") {
    uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const uint8_t*>(data.data()), data.size(), nullptr, 0);
    valid = crypto_sign_verify_detached(sig, digest, sizeof digest, key.key.data()) == 0;
  } else if (algorithm == "Ed") {
    valid = crypto_sign_verify_detached(sig, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                        key.key.data()) == 0;
  } else {
    return Error{"unknown minisign signature algorithm"};
  }
  if (!valid) return Error{"the signature does not match the data"};

  const std::string_view trusted = lines[2].substr(kTrusted.size());
  std::string signed_comment(reinterpret_cast<const char*>(sig), 64);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(global_signature->data(), reinterpret_cast<const uint8_t*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0)
    return Error{"the trusted comment does not match its signature"};
  return Done{};
}

}  // namespace tavrel::host
