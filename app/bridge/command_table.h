// The application's commands, registered with the dispatcher as they exist.
#pragma once

#include <string>
#include <vector>

#include "app/bridge/dispatcher.h"
#include "app/connectors/session_uplink.h"

namespace tavrel::bridge {

// Where the cloud commands send their requests.
struct CloudEndpoints {
  connectors::StoreEndpoint store;
  std::string functions_base_url;

  static CloudEndpoints from_settings();
};

std::vector<Command> command_table(const CloudEndpoints& endpoints = CloudEndpoints::from_settings());

}  // namespace tavrel::bridge
