// tavrel-cloud's run-time configuration: flags, and optionally a JSON file
// with the same names (flags win).
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "server/functions/ai_model.h"
#include "server/functions/create_video_room.h"
#include "server/net/http_server.h"
#include "server/rooms/video_rooms.h"
#include "server/store/engine/store_options.h"

namespace tavrel::cloud {

struct Config {
  net::ServerOptions server;
  store::StoreOptions store;
  std::string data_dir = "tavrel-cloud-data";
  std::string project_id;
  std::string api_key;
  std::string public_origin;  // where e-mail links point
  std::string mail_from = "Tavrel <no-reply@tavrel.local>";
  std::string mail_transport = "outbox";
  std::string smtp_url;
  std::string smtp_username;
  std::string smtp_password;
  bool smtp_require_tls = true;
  bool reveal_unknown_accounts = false;
  size_t sign_ups_per_hour = 20;  // per client address
  functions::AiOptions ai;
  functions::VideoOptions video;
  rooms::JanusOptions janus;  // when the video provider is "janus"
  bool show_help = false;

  // Reads argv; defaults for the project id and API key come from the
  // deployment the server was built with.
  static Result<Config> from_args(int argc, char** argv);
  static const char* usage();
};

}  // namespace tavrel::cloud
