// The hosted functions' bodies, through the handlers: /sendEmail (its
// address check, the reading of the invitation it must carry, the session
// check) and /analyzeProcesses with the offline model (run to its answer).
// Refused or answered, never a crash, and no answer carries the JSON
// library's text.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/json/reader.h"
#include "common/mail/invitation.h"
#include "fuzz/scratch_folder.h"
#include "server/auth/account_store.h"
#include "server/functions/ai_model.h"
#include "server/functions/analyze_processes.h"
#include "server/functions/send_email.h"
#include "server/mail/mail_text.h"

namespace {

using namespace tavrel::cloud;

struct NoMail final : mail::Mailer {
  tavrel::Status send(const mail::Message&) override { return tavrel::Done{}; }
};

// A store with one session record that invites the address the seeds use,
// so that bodies reach the text conversion.
store::DocumentStore& invitations() {
  static const std::unique_ptr<store::DocumentStore> store = [] {
    const auto file = tavrel::fuzzing::scratch_folder() / "documents.sqlite3";
    std::filesystem::remove(file);
    auto opened = std::move(store::DocumentStore::open(file, store::Database("tavrel-local")).value());
    store::Write invite;
    invite.path = store::DocumentPath::from_segments({"sessionJoins", "s"}).value();
    invite.fields = store::Fields::from_json({{"userId", {{"stringValue", "owner"}}},
                                              {"expectedCandidateEmail", {{"stringValue", "candidate@example.test"}}}});
    if (!opened->commit({invite}, nullptr)) std::abort();
    return opened;
  }();
  return *store;
}

auth::AccountStore& accounts() {
  static const std::unique_ptr<auth::AccountStore> store = [] {
    const auto file = tavrel::fuzzing::scratch_folder() / "accounts.sqlite3";
    std::filesystem::remove(file);
    return std::move(auth::AccountStore::open(file).value());
  }();
  return *store;
}

void check(const net::Reply& reply) {
  if (const auto* response = std::get_if<net::Response>(&reply))
    if (response->body.find("json.exception") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::Request request;
  request.method = "POST";
  request.client_address = request.client_network = "127.0.0.1";
  request.body.assign(reinterpret_cast<const char*>(data), size);

  NoMail mailer;
  functions::SendEmail send_email(invitations(), accounts(), mailer);  // new each time: its limits start afresh
  check(send_email.handle(request));
  // The conversion itself, on whatever html the body holds.
  const auto body = tavrel::json::read(request.body);
  if (const auto html = tavrel::json::string_or(body, "html", "")) {
    (void)mail::links_in(mail::plain_text_of(*html));
    (void)tavrel::invitation::read_html(*html);
  }

  static const functions::AiModel offline{functions::AiOptions{}};
  functions::AnalyzeProcesses analyze(offline);
  net::Reply analyzed = analyze.handle(request);
  if (auto* deferred = std::get_if<net::DeferredReply>(&analyzed)) analyzed = deferred->work();
  check(analyzed);
  return 0;
}
