// Growing delays after failed sign-ins, per (account, client). Locking an
// account for everyone let anyone lock anyone out, and counting per client
// let one address (every local client shares 127.0.0.1) lock every account;
// a delay per pair slows a guesser down without holding up the owner
// elsewhere, nor the guesser's address for other accounts.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tavrel::cloud::auth {

class FailureBackoff {
 public:
  using Clock = std::chrono::steady_clock;

  // How long `client` must still wait before a sign-in to `account` is
  // heard; zero when it may try now.
  Clock::duration wait(const std::string& account, const std::string& client, Clock::time_point now);
  void record_failure(const std::string& account, const std::string& client, Clock::time_point now);
  // After a successful sign-in from that client.
  void clear(const std::string& account, const std::string& client);
  // After a password reset: the mailbox's owner has spoken.
  void clear_account(const std::string& account);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
    Clock::time_point heard_again;
  };
  using Key = std::pair<std::string, std::string>;

  void forget_old(Clock::time_point now);

  std::mutex mutex_;
  std::map<Key, Failures> failures_;
  size_t swept_size_ = 0;
};

}  // namespace tavrel::cloud::auth
