#include "server/program/config.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tavrel/settings.h"

namespace tavrel::cloud {
namespace {

// The first line of a file that holds a secret.
Status read_secret(const std::string& file, std::string& secret) {
  std::ifstream in(file);
  if (!in || !std::getline(in, secret)) return Error{"cannot read the secret file " + file};
  return Done{};
}

Status parse_count(const std::string& name, const std::string& value, size_t& count) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
  if (value.empty() || *end || value[0] == '-' || n == 0) return Error{"--" + name + " needs a positive number"};
  count = static_cast<size_t>(n);
  return Done{};
}

// A size in MiB, at least 1.
Status read_mebibytes(const std::string& name, const std::string& value, size_t& bytes) {
  char* end = nullptr;
  const long long n = std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end || n < 1 || n > (1LL << 30))
    return Error{"--" + name + " needs a number of MiB, at least 1"};
  bytes = static_cast<size_t>(n) << 20;
  return Done{};
}

// Applies one option by name; the same names serve flags and the file.
Status apply(Config& c, const std::string& name, const std::string& value) {
  if (name == "address") {
    c.server.address = value;
  } else if (name == "port") {
    char* end = nullptr;
    const long port = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || port < 0 || port > 65535) return Error{"--port needs a number from 0 to 65535"};
    c.server.port = static_cast<unsigned short>(port);
  } else if (name == "max-connections") {
    return parse_count(name, value, c.server.max_connections);
  } else if (name == "max-connections-per-address") {
    return parse_count(name, value, c.server.max_connections_per_address);
  } else if (name == "tls-cert") {
    c.server.tls_certificate = value;
  } else if (name == "tls-key") {
    c.server.tls_key = value;
  } else if (name == "data-dir") {
    c.data_dir = value;
  } else if (name == "document-cache-mb") {
    if (auto s = read_mebibytes(name, value, c.store.cache_bytes); !s) return s;
  } else if (name == "account-quota-mb") {
    if (auto s = read_mebibytes(name, value, c.store.account_quota_bytes); !s) return s;
  } else if (name == "project-id") {
    c.project_id = value;
  } else if (name == "api-key") {
    c.api_key = value;
  } else if (name == "allow-origin") {
    c.server.allowed_origins.push_back(value);
  } else if (name == "public-origin") {
    c.public_origin = value;
  } else if (name == "mail-from") {
    c.mail_from = value;
  } else if (name == "mail-transport") {
    if (value != "outbox" && value != "smtp") return Error{"--mail-transport is outbox or smtp"};
    c.mail_transport = value;
  } else if (name == "smtp-url") {
    c.smtp_url = value;
  } else if (name == "smtp-username") {
    c.smtp_username = value;
  } else if (name == "smtp-password") {
    c.smtp_password = value;
  } else if (name == "smtp-password-file") {
    if (auto s = read_secret(value, c.smtp_password); !s) return s;
  } else if (name == "smtp-tls") {
    if (value != "require" && value != "none") return Error{"--smtp-tls is require or none"};
    c.smtp_require_tls = value == "require";
  } else if (name == "reveal-unknown-accounts") {
    if (value != "true" && value != "false") return Error{"--reveal-unknown-accounts needs true or false"};
    c.reveal_unknown_accounts = value == "true";
  } else if (name == "sign-ups-per-hour" || name == "outbound-calls") {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || n < 1 || n > 1000000) return Error{"--" + name + " needs a positive number"};
    (name == "sign-ups-per-hour" ? c.sign_ups_per_hour : c.server.outbound_calls) = static_cast<size_t>(n);
  } else if (name == "ai-provider") {
    if (value != "offline" && value != "gemini" && value != "openai")
      return Error{"--ai-provider is offline, gemini or openai"};
    c.ai.provider = value;
  } else if (name == "ai-model") {
    c.ai.model = value;
  } else if (name == "ai-base-url") {
    c.ai.base_url = value;
  } else if (name == "ai-api-key") {
    c.ai.api_key = value;
  } else if (name == "ai-api-key-file") {
    if (auto s = read_secret(value, c.ai.api_key); !s) return s;
  } else if (name == "video-provider") {
    if (value != "daily" && value != "janus" && value != "none")
      return Error{"--video-provider is daily, janus or none"};
    c.video.provider = value == "none" ? "" : value;
  } else if (name == "daily-api-base") {
    c.video.api_base = value;
  } else if (name == "daily-api-key") {
    c.video.api_key = value;
  } else if (name == "daily-api-key-file") {
    if (auto s = read_secret(value, c.video.api_key); !s) return s;
  } else if (name == "janus-url") {
    c.janus.endpoint.url = value;
  } else if (name == "janus-api-secret") {
    c.janus.endpoint.api_secret = value;
  } else if (name == "janus-api-secret-file") {
    if (auto s = read_secret(value, c.janus.endpoint.api_secret); !s) return s;
  } else if (name == "janus-admin-key") {
    c.janus.endpoint.admin_key = value;
  } else if (name == "janus-admin-key-file") {
    if (auto s = read_secret(value, c.janus.endpoint.admin_key); !s) return s;
  } else if (name == "janus-record-dir") {
    c.janus.endpoint.record_dir = value;
  } else if (name == "turn-url") {
    c.janus.turn_url = value;
  } else if (name == "turn-username") {
    c.janus.turn_username = value;
  } else if (name == "turn-credential") {
    c.janus.turn_credential = value;
  } else if (name == "turn-credential-file") {
    if (auto s = read_secret(value, c.janus.turn_credential); !s) return s;
  } else if (name == "room-page-dir") {
    c.janus.room_page_dir = value;
  } else {
    return Error{"unknown option --" + name};
  }
  return Done{};
}

Status apply_file(Config& c, const std::string& file) {
  std::ifstream in(file);
  if (!in) return Error{"cannot read the config file " + file};
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return Error{file + " is not a JSON object"};
  for (const auto& [name, value] : j.items()) {
    if (value.is_array()) {
      for (const auto& v : value)
        if (auto s = apply(c, name, v.is_string() ? v.get<std::string>() : v.dump()); !s) return s;
    } else if (auto s = apply(c, name, value.is_string() ? value.get<std::string>() : value.dump()); !s) {
      return s;
    }
  }
  return Done{};
}

}  // namespace

const char* Config::usage() {
  return R"(usage: tavrel-cloud [options]
       tavrel-cloud backup [--data-dir DIR | --config FILE] BACKUP-DIR
       tavrel-cloud backup --restore BACKUP-DIR [--data-dir DIR | --config FILE]

The deployment's cloud: document store, live listening and access policy,
behind one HTTPS origin.

  --address ADDR        listen address (default 127.0.0.1)
  --port N              listen port (default 443; 0 picks a free port)
  --tls-cert FILE       PEM certificate chain for HTTPS
  --tls-key FILE        PEM private key for HTTPS
                        (without both, plain HTTP, allowed on loopback only)
  --max-connections N   connections held at once (default: the open-file
                        limit, raised to the hard limit at start, less 128 for
                        the server's own files); more are answered 503
  --max-connections-per-address N
                        connections held at once per client address, an IPv6
                        client's /64 counting as one (default 256); clients on
                        loopback count towards the total only
  --data-dir DIR        where the database and signing key live
                        (default ./tavrel-cloud-data)
  --document-cache-mb N documents kept in memory, by the size of their text;
                        the least recently used leave first (default 128)
  --account-quota-mb N  what the session records one account owns may take
                        in storage; a write past it answers 429
                        RESOURCE_EXHAUSTED (default 256)
  --project-id ID       project id of the document names (default: the build's)
  --api-key KEY         API key clients may pass as ?key= (default: the build's)
  --allow-origin ORIGIN an interface origin allowed to call from a browser; may
                        repeat; "scheme://host:*" allows any port (default:
                        tavrel://localhost, http://127.0.0.1:*, http://localhost:*)
  --public-origin URL   the origin e-mail links point to (default: the build's
                        accounts origin)
  --mail-transport outbox
                        how mail goes out: "outbox" writes each message as an
                        .eml file into DATA-DIR/outbox, listed at /__/outbox for
                        the local user who holds the token that the server
                        writes at each start to DATA-DIR/outbox-token (mode
                        0600): open /__/outbox?token=TOKEN (the default)
  --mail-transport smtp with
    --smtp-url URL      smtp://host:587 (STARTTLS) or smtps://host:465
    --smtp-username NAME
    --smtp-password-file FILE   (or --smtp-password, or "smtp-password" in
                        the config file; never logged)
    --smtp-tls require|none     "none" only for a server on this machine
  --mail-from ADDRESS   the From of account e-mails
  --reveal-unknown-accounts true|false
                        answer EMAIL_NOT_FOUND to a password reset for an
                        unknown address (default false: answer success, send
                        nothing, reveal nothing)
  --sign-ups-per-hour N sign-ups one client address may make in an hour
                        (default 20); each costs a password hash
  --outbound-calls N    calls to the AI model, the video provider and the mail
                        server in flight at once (default 16); as many more
                        wait, and beyond that a call is answered 503
  --ai-provider offline|gemini|openai
                        who answers /analyzeProcesses and /askAIQuestion:
                        "offline" (the default) is a built-in analyzer that
                        needs no model; "gemini" calls Google's generateContent;
                        "openai" calls any OpenAI-compatible chat completions
                        API (for example a model server on this machine)
    --ai-model NAME     the model (default gemini-2.0-flash for gemini;
                        required for openai)
    --ai-base-url URL   the API's base URL (default
                        https://generativelanguage.googleapis.com/v1beta for
                        gemini, https://api.openai.com/v1 for openai)
    --ai-api-key-file FILE   the API key (or --ai-api-key, "ai-api-key" in the
                        config file, or TAVREL_AI_API_KEY; never logged)
  --video-provider daily|janus|none
                        who makes /createVideoRoom's rooms (default none: the
                        function answers 503); "janus" makes them on a Janus
                        server beside this one and serves the room page at
                        PUBLIC-ORIGIN/rooms/NAME, its signalling relayed to Janus
    --janus-url URL     Janus's HTTP API (default http://127.0.0.1:8088/janus)
    --janus-api-secret-file FILE  Janus's api_secret (or --janus-api-secret,
                        "janus-api-secret" in the config file, or
                        TAVREL_JANUS_API_SECRET; never logged nor sent to browsers)
    --janus-admin-key-file FILE   the VideoRoom plugin's admin_key (or
                        --janus-admin-key, or TAVREL_JANUS_ADMIN_KEY)
    --janus-record-dir DIR  Janus records every room's publishers into DIR,
                        a folder on Janus's machine (default: rooms never
                        record; participants cannot change either)
    --turn-url URL      a TURN server the room page may use (turn:host:3478),
      --turn-username NAME  --turn-credential-file FILE   its credentials
    --room-page-dir DIR the built room page (default )" TAVREL_ROOM_PAGE_DIR R"(,
                        where the package installs it; a build's is BUILD/room-dist)
    --daily-api-base URL     Daily's REST API (default https://api.daily.co/v1)
    --daily-api-key-file FILE  Daily's API key (or --daily-api-key,
                        "daily-api-key" in the config file, or
                        TAVREL_DAILY_API_KEY; never logged)
  --config FILE         a JSON object with any of the options above by name
                        ("port": 8443, "allow-origin": [...]); flags win
  --help                this text

"backup" copies the data folder into BACKUP-DIR (new or empty) while the
server keeps serving: each database as of one moment (SQLite's online
backup), the signing key and the outbox beside them. "--restore" copies a
backup into a data folder that is new or empty; start the server on it.

The server answers GET /healthz, logs one line per request to standard
error and stops cleanly on SIGINT or SIGTERM.
)";
}

Result<Config> Config::from_args(int argc, char** argv) {
  Config c;
  std::vector<std::pair<std::string, std::string>> flags;
  std::string config_file;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      c.show_help = true;
      return c;
    }
    if (!arg.starts_with("--")) return Error{"unexpected argument " + arg};
    arg = arg.substr(2);
    std::string value;
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return Error{"--" + arg + " needs a value"};
    }
    if (arg == "config")
      config_file = value;
    else
      flags.emplace_back(arg, value);
  }
  if (!config_file.empty())
    if (auto s = apply_file(c, config_file); !s) return s.failure();
  const bool origins_from_file = !c.server.allowed_origins.empty();
  for (const auto& [name, value] : flags) {
    if (name == "allow-origin" && origins_from_file) {
      c.server.allowed_origins.clear();
    }
    if (auto s = apply(c, name, value); !s) return s.failure();
  }
  if (c.server.allowed_origins.empty())
    c.server.allowed_origins = {"tavrel://localhost", "http://127.0.0.1:*", "http://localhost:*"};
  if (c.project_id.empty()) c.project_id = settings::project_id;
  if (c.api_key.empty()) c.api_key = settings::api_key;
  if (c.public_origin.empty()) c.public_origin = settings::auth_origin;
  while (c.public_origin.ends_with('/')) c.public_origin.pop_back();
  if (c.ai.api_key.empty())
    if (const char* key = std::getenv("TAVREL_AI_API_KEY")) c.ai.api_key = key;
  if (c.video.api_key.empty())
    if (const char* key = std::getenv("TAVREL_DAILY_API_KEY")) c.video.api_key = key;
  if (c.ai.provider == "gemini") {
    if (c.ai.model.empty()) c.ai.model = "gemini-2.0-flash";
    if (c.ai.base_url.empty()) c.ai.base_url = "https://generativelanguage.googleapis.com/v1beta";
    if (c.ai.api_key.empty()) return Error{"--ai-provider gemini needs an API key"};
  } else if (c.ai.provider == "openai") {
    if (c.ai.model.empty()) return Error{"--ai-provider openai needs --ai-model"};
    if (c.ai.base_url.empty()) c.ai.base_url = "https://api.openai.com/v1";
  }
  if (c.janus.endpoint.api_secret.empty())
    if (const char* key = std::getenv("TAVREL_JANUS_API_SECRET")) c.janus.endpoint.api_secret = key;
  if (c.janus.endpoint.admin_key.empty())
    if (const char* key = std::getenv("TAVREL_JANUS_ADMIN_KEY")) c.janus.endpoint.admin_key = key;
  if (c.janus.room_page_dir.empty()) c.janus.room_page_dir = TAVREL_ROOM_PAGE_DIR;
  if (c.video.provider == "daily" && c.video.api_key.empty()) return Error{"--video-provider daily needs an API key"};
  if (c.mail_transport == "smtp") {
    if (c.smtp_url.empty()) return Error{"--mail-transport smtp needs --smtp-url"};
    const bool local =
        c.smtp_url.find("://127.") != std::string::npos || c.smtp_url.find("://localhost") != std::string::npos;
    if (!c.smtp_require_tls && !local) return Error{"--smtp-tls none is only allowed for a server on this machine"};
  }
  return c;
}

}  // namespace tavrel::cloud
