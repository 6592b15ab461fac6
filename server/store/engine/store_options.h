// The store's bounds, which the deployment may set.
#pragma once

#include <cstddef>
#include <string>

namespace tavrel::cloud::store {

// What the store may keep in memory, and on disk for each account.
struct StoreOptions {
  // The documents kept in memory, counted by their fields' texts; the trees
  // that readers build of cached records come on top. The default holds
  // hundreds of live sessions' records of a few hundred KB each.
  size_t cache_bytes = size_t{128} << 20;
  // The records of this root collection count, by their stored size,
  // against the account that their owner field (a string) names.
  std::string owned_collection = "sessionJoins";
  std::string owner_field = "userId";
  size_t account_quota_bytes = size_t{256} << 20;
};

}  // namespace tavrel::cloud::store
