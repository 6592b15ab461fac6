// The self-updater: registered with its configuration at start-up, and never
// asked to check. Only its signature check is live, for the day it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavrel::host {

struct UpdaterConfig {
  bool active = true;
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of the minisign public key file

  // The configuration of this deployment.
  static UpdaterConfig from_settings();
};

class Updater {
 public:
  explicit Updater(UpdaterConfig config) : config_(std::move(config)) {}

  const UpdaterConfig& config() const { return config_; }

  // `signature` is base64 of a .minisig file, as update manifests carry it.
  Status verify(std::string_view data, std::string_view signature) const;

 private:
  UpdaterConfig config_;
};

}  // namespace tavrel::host
