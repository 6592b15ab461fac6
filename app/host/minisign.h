// Verification of minisign signatures (Ed25519), the format of signed
// update manifests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace tavrel::host {

struct MinisignPublicKey {
  std::array<uint8_t, 8> key_id;
  std::array<uint8_t, 32> key;

  // The text of a minisign public key file (comment line and key line), or
  // the key line alone.
  static Result<MinisignPublicKey> parse(std::string_view text);
};

// Checks a .minisig file's text against `data`: the signature (legacy or
// prehashed with BLAKE2b-512) and the global signature over its trusted
// comment. Succeeds only when both hold for this key.
Status verify_minisign(std::string_view data, std::string_view signature_file, const MinisignPublicKey& key);

}  // namespace tavrel::host
