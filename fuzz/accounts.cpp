// The accounts endpoints' bodies, read as the route reads them and handed
// to each operation: refused or answered, never a crash. Sign-ups hash a
// password, so only the few the per-client limit admits get that far;
// sign-ins, which always hash, are left to the API's own suite.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/scratch_folder.h"
#include "server/auth/accounts.h"
#include "server/net/request_body.h"

namespace {

using namespace tavrel::cloud;

struct NoMail final : mail::Mailer {
  tavrel::Status send(const mail::Message&) override { return tavrel::Done{}; }
};

struct World {
  std::filesystem::path folder = tavrel::fuzzing::scratch_folder() / "accounts";
  std::unique_ptr<auth::AccountStore> store;
  std::unique_ptr<auth::SigningKey> key;
  NoMail mailer;
  std::unique_ptr<auth::Accounts> accounts;

  World() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    store = std::move(auth::AccountStore::open(folder / "accounts.sqlite3").value());
    key = std::make_unique<auth::SigningKey>(auth::SigningKey::load_or_create(folder / "key.pem").value());
    accounts = std::make_unique<auth::Accounts>(*store, *key, mailer,
                                                auth::AccountsOptions{"tavrel-local", "key", "https://127.0.0.1:8443"});
  }
};

void check(const ApiResult<nlohmann::json>& answer) {
  if (!answer && answer.failure().message.find("json.exception") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  net::Request request;
  request.method = "POST";
  request.body.assign(reinterpret_cast<const char*>(data), size);
  const auto body = net::json_object(request, /*empty_is_object=*/true);
  if (!body) return 0;
  auth::Accounts& accounts = *world.accounts;
  if (accounts.admit_sign_up("fuzz")) check(accounts.sign_up(body.value()));
  check(accounts.send_oob_code(body.value(), "fuzz"));
  check(accounts.update(body.value()));
  check(accounts.reset_password(body.value()));
  check(accounts.lookup(body.value()));
  check(accounts.refresh(body.value()));
  return 0;
}
