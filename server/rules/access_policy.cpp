#include "server/rules/access_policy.h"

#include <string_view>

#include "server/rules/field_access.h"
#include "server/rules/session_update_rule.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::rules {
namespace {

using store::Document;
using store::DocumentPath;
using store::Json;
namespace record = session_record::fields;
namespace candidate_entry = session_record::candidate_entry;

// What each rule sees of the request.
struct Access {
  const Caller& caller;
  const DocumentPath* path;  // the document, for reads and writes
  const Document* before;    // reads: the document; writes: as it was (null: none)
  const Document* after;     // writes: as it would be (null: none)
  const store::Write* write;
  const store::Query* query;
  store::DocumentRef session;  // the session record above a sub-collection
  auth::AccountStore& accounts;
};

using Rule = ApiStatus (*)(const Access&);

ApiStatus allow(bool allowed) { return allowed ? ApiStatus(Done{}) : ApiStatus(ApiError::permission_denied()); }

// --- the rules ---

ApiStatus nobody(const Access&) { return ApiError::permission_denied(); }

ApiStatus signed_in(const Access& a) { return allow(a.caller.signed_in()); }

ApiStatus owner(const Access& a) {
  return allow(a.caller.signed_in() && a.before && string_field(a.before->fields, record::user_id) == a.caller.uid());
}

// The 12-character session id is the capability to read a record; listing
// is only ever of one's own records.
ApiStatus filtered_by_own_user_id(const Access& a) {
  if (!a.caller.signed_in()) return ApiError::permission_denied();
  for (const auto& [field, value] : a.query->equal_filters)
    if (field == store::FieldPath{record::user_id} && value == Json{{"stringValue", a.caller.uid()}}) return Done{};
  return ApiError::permission_denied();
}

ApiStatus create_own_waiting_session(const Access& a) {
  const auto& fields = a.after->fields;
  return allow(a.caller.signed_in() && string_field(fields, record::user_id) == a.caller.uid() &&
               string_field(fields, record::status) == "waiting");
}

ApiStatus update_session(const Access& a) {
  return check_session_update(a.caller, *a.write, a.before->fields, a.after->fields, [&](const std::string& uid) {
    const auto account = a.accounts.by_uid(uid);
    return account && account->email_verified && !account->disabled ? account->email : std::string();
  });
}

// A join record names its user in the field the session record names its
// owner in; its id starts with that user's id, which lets the user look for
// a record that does not exist yet.
ApiStatus read_own_join(const Access& a) {
  if (!a.caller.signed_in()) return ApiError::permission_denied();
  if (a.before) return allow(string_field(a.before->fields, record::user_id) == a.caller.uid());
  return allow(a.path->id().starts_with(a.caller.uid() + "_"));
}

// The id too: a record under another user's id would stand in for theirs.
ApiStatus create_own_join(const Access& a) {
  return allow(a.caller.signed_in() && string_field(a.after->fields, record::user_id) == a.caller.uid() &&
               a.path->id().starts_with(a.caller.uid() + "_"));
}

ApiStatus session_participant(const Access& a) {
  if (!a.caller.signed_in() || !a.session) return ApiError::permission_denied();
  return allow(takes_part_in_session(a.session->fields, a.caller.uid()));
}

bool owns_session(const Access& a) {
  return a.caller.signed_in() && a.session && string_field(a.session->fields, record::user_id) == a.caller.uid();
}

// A Q&A entry may hold what the asker's view of the session holds: the
// owner's, every candidate's data. So a candidate reads only the entries
// they asked; the owner reads all.
ApiStatus read_qna_entry(const Access& a) {
  if (auto s = session_participant(a); !s) return s;
  return allow(owns_session(a) || !a.before || string_field(a.before->fields, "askedBy") == a.caller.uid());
}

void own_qna_entries(const Access& a, store::Query& query) {
  if (!owns_session(a))
    query.equal_filters.emplace_back(store::FieldPath{"askedBy"}, Json{{"stringValue", a.caller.uid()}});
}

// --- the policy table ---

using Narrow = void (*)(const Access&, store::Query&);

struct CollectionPolicy {
  std::string_view collection;  // "*" stands for one document id
  Rule read, query, create, update, remove;
  Narrow narrow = nullptr;  // what of the collection a query reaches, when not all of it
};

constexpr CollectionPolicy kPolicy[] = {
    //  collection               read                 query                    create                      update delete
    {"sessionJoins", signed_in, filtered_by_own_user_id, create_own_waiting_session, update_session, owner},
    {"sessionJoins/*/joins", read_own_join, filtered_by_own_user_id, create_own_join, nobody, nobody},
    {"sessionJoins/*/qna", read_qna_entry, session_participant, nobody, nobody, nobody, own_qna_entries},
};

// The collection pattern of a collection path ("sessionJoins/abc/joins" → "sessionJoins/*/joins").
const CollectionPolicy* policy_for(const std::vector<std::string>& parent, const std::string& collection_id) {
  std::string pattern;
  for (size_t i = 0; i < parent.size(); ++i) pattern += (i % 2 == 0 ? parent[i] : std::string("*")) + "/";
  pattern += collection_id;
  for (const auto& p : kPolicy)
    if (p.collection == pattern) return &p;
  return nullptr;
}

store::DocumentRef session_above(store::DocumentStore& store, const std::vector<std::string>& parent) {
  if (parent.size() != 2) return nullptr;
  auto path = DocumentPath::from_segments(parent);
  return path ? store.get(path.value()) : nullptr;
}

}  // namespace

ApiStatus AccessPolicy::can_read(const Caller& caller, const DocumentPath& path, const Document* doc) {
  const CollectionPolicy* policy = policy_for(path.parent_segments(), path.collection_id());
  if (!policy) return ApiError::permission_denied();
  return policy->read(
      {caller, &path, doc, nullptr, nullptr, nullptr, session_above(store_, path.parent_segments()), accounts_});
}

ApiStatus AccessPolicy::can_query(const Caller& caller, const store::Query& query) {
  const CollectionPolicy* policy = policy_for(query.parent, query.collection_id);
  if (!policy) return ApiError::permission_denied();
  return policy->query(
      {caller, nullptr, nullptr, nullptr, nullptr, &query, session_above(store_, query.parent), accounts_});
}

void AccessPolicy::narrow_query(const Caller& caller, store::Query& query) {
  const CollectionPolicy* policy = policy_for(query.parent, query.collection_id);
  if (!policy || !policy->narrow) return;
  policy->narrow({caller, nullptr, nullptr, nullptr, nullptr, &query, session_above(store_, query.parent), accounts_},
                 query);
}

ApiStatus AccessPolicy::can_write(const Caller& caller, const store::Write& write, const store::Change& change) {
  const CollectionPolicy* policy = policy_for(write.path.parent_segments(), write.path.collection_id());
  if (!policy) return ApiError::permission_denied();
  const Access access{caller,
                      &write.path,
                      change.before.get(),
                      change.after.get(),
                      &write,
                      nullptr,
                      session_above(store_, write.path.parent_segments()),
                      accounts_};
  // Deleting nothing is harmless, but its answer must not tell a caller
  // who may not read the document whether it was there: allowed to those
  // who may read it, refused as a real delete is to everyone else.
  if (!change.after) return change.before ? policy->remove(access) : policy->read(access);
  return change.before ? policy->update(access) : policy->create(access);
}

bool takes_part_in_session(const store::Fields& session, const std::string& uid) {
  if (string_field(session, record::user_id) == uid || string_field(session, record::candidate_user_id) == uid)
    return true;
  for (const auto& entry : elements_of(session, record::candidates))
    if (string_of(entry.member(candidate_entry::user_id)) == uid) return true;
  return false;
}

}  // namespace tavrel::cloud::rules
