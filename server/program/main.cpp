// tavrel-cloud: the deployment's cloud in one process.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "server/api/routes.h"
#include "server/auth/access_token_file.h"
#include "server/functions/analyze_processes.h"
#include "server/functions/ask_ai_question.h"
#include "server/functions/create_video_room.h"
#include "server/functions/send_email.h"
#include "server/mail/smtp.h"
#include "server/operation/data_folder.h"
#include "server/program/backup_command.h"
#include "server/program/config.h"
#include "server/program/privileges.h"
#include "server/rooms/video_rooms.h"

using namespace tavrel;
using namespace tavrel::cloud;

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "backup") return backup_command(argc - 1, argv + 1);
  auto config = Config::from_args(argc, argv);
  if (!config) {
    std::fprintf(stderr, "tavrel-cloud: %s\n%s", config.error().c_str(), Config::usage());
    return 2;
  }
  if (config.value().show_help) {
    std::fputs(Config::usage(), stdout);
    return 0;
  }
  const Config& c = config.value();

  if (auto prepared = operation::prepare_data_folder(c.data_dir); !prepared) {
    std::fprintf(stderr, "tavrel-cloud: %s\n", prepared.error().c_str());
    return 1;
  }
  auto store = store::DocumentStore::open(std::filesystem::path(c.data_dir) / "documents.sqlite3",
                                          store::Database(c.project_id), c.store);
  if (!store) {
    std::fprintf(stderr, "tavrel-cloud: %s\n", store.failure().message.c_str());
    return 1;
  }
  auto key = auth::SigningKey::load_or_create(std::filesystem::path(c.data_dir) / "signing-key.pem");
  if (!key) {
    std::fprintf(stderr, "tavrel-cloud: %s\n", key.failure().message.c_str());
    return 1;
  }
  auto account_store = auth::AccountStore::open(std::filesystem::path(c.data_dir) / "accounts.sqlite3");
  if (!account_store) {
    std::fprintf(stderr, "tavrel-cloud: %s\n", account_store.failure().message.c_str());
    return 1;
  }
  mail::Outbox outbox(std::filesystem::path(c.data_dir) / "outbox", c.mail_from);
  mail::Smtp smtp({c.smtp_url, c.smtp_username, c.smtp_password, c.mail_from, c.smtp_require_tls});
  const bool use_smtp = c.mail_transport == "smtp";
  mail::Mailer& mailer = use_smtp ? static_cast<mail::Mailer&>(smtp) : outbox;
  auth::Accounts accounts(*account_store.value(), key.value(), mailer,
                          {c.project_id, c.api_key, c.public_origin, c.reveal_unknown_accounts, c.sign_ups_per_hour});
  store::ChangeFeed feed(*store.value());
  rules::AccessPolicy policy(*store.value(), *account_store.value());
  auth::VerifiedTokens tokens(key.value(), c.project_id);
  api::Services services{*store.value(), feed, policy, tokens, c.api_key, accounts, use_smtp ? nullptr : &outbox};
  catalog::KnownTools known_tools(std::filesystem::path(c.data_dir) / "known-tools.json");
  services.known_tools = &known_tools;
  if (!use_smtp) {
    auto token = auth::write_access_token(std::filesystem::path(c.data_dir) / "outbox-token");
    if (!token) {
      std::fprintf(stderr, "tavrel-cloud: %s\n", token.error().c_str());
      return 1;
    }
    services.outbox_token = token.value();
  }

  const functions::AiModel model(c.ai);
  functions::SendEmail send_email(*store.value(), *account_store.value(), mailer);
  functions::AnalyzeProcesses analyze_processes(model);
  std::unique_ptr<rooms::VideoRooms> video_rooms;
  if (c.video.provider == "janus") {
    std::vector<std::string> parents = c.server.allowed_origins;
    parents.push_back(c.public_origin);
    rooms::RoomSettings settings{c.janus, c.public_origin + "/rooms/", std::move(parents)};
    auto opened = rooms::VideoRooms::open(
        std::filesystem::path(c.data_dir) / "rooms.sqlite3", *store.value(),
        [&services](const net::Request& r) { return api::caller_of(services, r); }, std::move(settings));
    if (!opened) {
      std::fprintf(stderr, "tavrel-cloud: %s\n", opened.failure().message.c_str());
      return 1;
    }
    video_rooms = std::move(opened).value();
    video_rooms->remove_orphans();
    store.value()->on_commit([&rooms = *video_rooms](const store::CommitResult& commit) { rooms.follow(commit); });
    services.rooms = [&rooms = *video_rooms](const net::Request& r) { return rooms.handle(r); };
  }
  functions::CreateVideoRoom create_video_room(c.video, video_rooms.get());
  functions::AskAiQuestion ask_ai_question(*store.value(), model,
                                           [&services](const net::Request& r) { return api::caller_of(services, r); });
  services.functions = {
      {"/sendEmail", [&](const net::Request& r) { return send_email.handle(r); }},
      {"/analyzeProcesses", [&](const net::Request& r) { return analyze_processes.handle(r); }},
      {"/createVideoRoom", [&](const net::Request& r) { return create_video_room.handle(r); }},
      {"/askAIQuestion", [&](const net::Request& r) { return ask_ai_question.handle(r); }},
      {"/mintRoomJoinLink", [&](const net::Request& r) { return create_video_room.mint_join_link(r); }},
  };

  net::ServerOptions server_options = c.server;
  if (!video_rooms) server_options.relayed_calls = 1;
  net::HttpServer server(server_options, api::make_routes(services), [](net::Request& r) {
    api::prepare_body(r);
    r.log_path = rooms::VideoRooms::loggable_path(r.path);
  });
  if (auto listening = server.listen(); !listening) {
    std::fprintf(stderr, "tavrel-cloud: %s\n", listening.error().c_str());
    return 1;
  }
  drop_capabilities_after_listening();
  std::fprintf(stderr, "info: AI provider %s, video provider %s\n", c.ai.provider.c_str(),
               c.video.provider.empty() ? "none" : c.video.provider.c_str());
  std::fprintf(stderr, "info: tavrel-cloud serving %s://%s:%u/ for project %s, data in %s\n",
               c.server.tls_certificate.empty() ? "http" : "https", c.server.address.c_str(), server.port(),
               c.project_id.c_str(), c.data_dir.c_str());
  // Links leave the machine in e-mails, so where they lead is said at start.
  std::fprintf(stderr, "info: e-mail links and video rooms point to %s (--public-origin)\n", c.public_origin.c_str());
  server.run();
  std::fprintf(stderr, "info: tavrel-cloud stopped\n");
  return 0;
}
