#include "server/store/engine/account_usage.h"

namespace tavrel::cloud::store {

ApiResult<AccountUsage::Charge> AccountUsage::charge(const std::string& key, Charge next) {
  if (!next.owner.empty()) {
    const auto record = by_record_.find(key);
    const size_t before = record != by_record_.end() && record->second.owner == next.owner ? record->second.bytes : 0;
    const size_t total = used(next.owner) - before + next.bytes;
    if (next.bytes > before && total > quota_bytes_)
      return ApiError::resource_exhausted("Quota exceeded: the records of this account may take at most " +
                                          std::to_string(quota_bytes_ >> 20) + " MiB.");
  }
  return exchange(key, std::move(next));
}

void AccountUsage::restore(const std::string& key, Charge previous) { exchange(key, std::move(previous)); }

size_t AccountUsage::used(const std::string& owner) const {
  const auto it = by_owner_.find(owner);
  return it == by_owner_.end() ? 0 : it->second;
}

AccountUsage::Charge AccountUsage::exchange(const std::string& key, Charge next) {
  // The new charge is added before the old one is taken off, so an owner
  // rewriting its only record keeps its entry.
  if (!next.owner.empty()) by_owner_[next.owner] += next.bytes;
  const auto record = by_record_.find(key);
  Charge previous;
  if (record != by_record_.end()) {
    previous = std::move(record->second);
    if (const auto owner = by_owner_.find(previous.owner);
        owner != by_owner_.end() && (owner->second -= previous.bytes) == 0)
      by_owner_.erase(owner);
  }
  if (next.owner.empty()) {
    if (record != by_record_.end()) by_record_.erase(record);
  } else if (record != by_record_.end()) {
    record->second = std::move(next);
  } else {
    by_record_.emplace(key, std::move(next));
  }
  return previous;
}

}  // namespace tavrel::cloud::store
