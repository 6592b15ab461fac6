// What each account's records take in storage, kept as running totals: a
// write costs two lookups, not a count of the account's records, and is
// refused when it would grow its account past the quota.
#pragma once

#include <string>
#include <unordered_map>

#include "server/base/api_error.h"

namespace tavrel::cloud::store {

class AccountUsage {
 public:
  // What one record is charged: its owner (empty: nobody) and its size.
  struct Charge {
    std::string owner;
    size_t bytes = 0;
  };

  explicit AccountUsage(size_t quota_bytes) : quota_bytes_(quota_bytes) {}

  // Charges the record `key` as `next` says in place of what it was charged
  // before, which is returned so that a commit rolled back can restore it.
  // Refused when it grows the owner's total past the quota; a write that
  // shrinks or keeps an account's total always passes, so an account over
  // its quota can still rewrite and delete its records.
  ApiResult<Charge> charge(const std::string& key, Charge next);
  // Puts back what charge returned, unchecked.
  void restore(const std::string& key, Charge previous);

  size_t used(const std::string& owner) const;

 private:
  Charge exchange(const std::string& key, Charge next);

  size_t quota_bytes_;
  std::unordered_map<std::string, Charge> by_record_;
  std::unordered_map<std::string, size_t> by_owner_;
};

}  // namespace tavrel::cloud::store
