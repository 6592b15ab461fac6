#include "app/host/updater.h"

#include <sodium.h>

#include "app/host/minisign.h"
#include "tavrel/settings.h"

namespace tavrel::host {
namespace {

Result<std::string> decode_base64_text(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (sodium_init() < 0 ||
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \t\r\n",
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return Error{"not base64"};
  out.resize(length);
  return out;
}

}  // namespace

UpdaterConfig UpdaterConfig::from_settings() {
  return {true, {std::string(settings::updater_endpoint)}, std::string(settings::updater_pubkey)};
}

Status Updater::verify(std::string_view data, std::string_view signature) const {
  auto key_file = decode_base64_text(config_.pubkey);
  if (!key_file) return Error{"the updater's public key is " + key_file.error()};
  auto key = MinisignPublicKey::parse(key_file.value());
  if (!key) return Error{key.error()};
  auto signature_file = decode_base64_text(signature);
  if (!signature_file) return Error{"the update signature is " + signature_file.error()};
  return verify_minisign(data, signature_file.value(), key.value());
}

}  // namespace tavrel::host
