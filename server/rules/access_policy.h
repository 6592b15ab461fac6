// Who may read and write which document. Everything that is not named in
// the policy table is refused.
#pragma once

#include "server/auth/account_store.h"
#include "server/rules/caller.h"
#include "server/store/engine/document_store.h"
#include "server/store/queries/query.h"

namespace tavrel::cloud::rules {

class AccessPolicy {
 public:
  // Some rules look at the session record above the document in question,
  // and the native side's join at the accounts.
  AccessPolicy(store::DocumentStore& store, auth::AccountStore& accounts) : store_(store), accounts_(accounts) {}

  // `doc` is the document as stored, or null when there is none.
  ApiStatus can_read(const Caller& caller, const store::DocumentPath& path, const store::Document* doc);
  ApiStatus can_query(const Caller& caller, const store::Query& query);
  // Before a query is checked and run: limits it to what this caller may
  // see of a collection whose documents are not all for everyone taking
  // part (the Q&A log: a candidate sees their own entries only).
  void narrow_query(const Caller& caller, store::Query& query);
  ApiStatus can_write(const Caller& caller, const store::Write& write, const store::Change& change);

 private:
  store::DocumentStore& store_;
  auth::AccountStore& accounts_;
};

// The session's owner, its locked-in candidate or one of its candidates.
bool takes_part_in_session(const store::Fields& session_fields, const std::string& uid);

}  // namespace tavrel::cloud::rules
