#include "server/rules/session_update_rule.h"

#include <set>

#include "common/text/ascii.h"
#include "server/rules/access_policy.h"
#include "server/rules/field_access.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::rules {
namespace {

using store::Fields;
using store::Json;
namespace record = session_record::fields;
namespace candidate_entry = session_record::candidate_entry;
namespace writers = session_record::writers;

template <size_t N>
std::set<std::string> field_set(const std::array<std::string_view, N>& names) {
  return {names.begin(), names.end()};
}

// Who may change which field comes from the record's schema.
const std::set<std::string> kOwnerFixed = field_set(session_record::owner_fixed);
// The fields a joining candidate sets, and those it may only write back unchanged.
const std::set<std::string> kJoinFields = field_set(writers::join);
const std::set<std::string> kJoinEchoFields = field_set(writers::join_echo);
// What the session's people share: changed by those taking part only.
const std::set<std::string> kExpireFields = field_set(writers::expire);
const std::set<std::string> kSharedFields = field_set(writers::shared);
// A candidate's own entry is told from the others' in `candidates` only.
static_assert(writers::own_entry.size() == 1 && writers::own_entry[0] == record::candidates);

std::set<std::string> changed_fields(const Fields& before, const Fields& after) {
  std::set<std::string> changed;
  for (const auto& [name, value] : after.map()) {
    const store::FieldRef* was = before.find_ref(name);
    if (!was || !store::same_value(*was, value)) changed.insert(name);
  }
  for (const auto& [name, _] : before.map())
    if (!after.find_ref(name)) changed.insert(name);
  return changed;
}

// A history may only grow at its end.
bool extends(const Json& before_history, const Json& after_history) {
  if (after_history.size() < before_history.size()) return false;
  for (size_t i = 0; i < before_history.size(); ++i)
    if (before_history[i] != after_history[i]) return false;
  return true;
}

using store::ElementOutline;

std::string entry_user(const ElementOutline& entry) { return string_of(entry.member(candidate_entry::user_id)); }

// The histories a candidate entry keeps, each of which may only grow.
constexpr std::string_view kEntryHistories[] = {candidate_entry::suspicious_process_history,
                                                candidate_entry::integrity_history};

Json entry_history(const ElementOutline& entry, std::string_view member) {
  const Json history = store::canonical_tree(entry.member(member));
  return array_values(&history);
}

const ElementOutline* find_entry(const std::vector<ElementOutline>& entries, const std::string& user_id) {
  for (const auto& e : entries)
    if (entry_user(e) == user_id) return &e;
  return nullptr;
}

ApiStatus check_histories(const Fields& before, const Fields& after) {
  if (!extends(array_values(field(before, record::suspicious_process_history)),
               array_values(field(after, record::suspicious_process_history))))
    return ApiError::permission_denied("A suspicious-process history may only grow.");
  const store::FieldRef* was = before.find_ref(record::candidates);
  const store::FieldRef* now = after.find_ref(record::candidates);
  if (was && now && *was == *now) return Done{};  // unchanged: every history extends itself
  const auto& after_entries = elements_of(after, record::candidates);
  for (const auto& old_entry : elements_of(before, record::candidates))
    for (std::string_view member : kEntryHistories) {
      if (old_entry.member(member).empty()) continue;
      const Json old_history = entry_history(old_entry, member);
      if (old_history.empty()) continue;
      const ElementOutline* new_entry = find_entry(after_entries, entry_user(old_entry));
      if (!new_entry || !extends(old_history, entry_history(*new_entry, member)))
        return ApiError::permission_denied(member == candidate_entry::integrity_history
                                               ? "An integrity-signal history may only grow."
                                               : "A suspicious-process history may only grow.");
    }
  return Done{};
}

bool holds(const std::vector<ElementOutline>& entries, const ElementOutline& entry) {
  for (const auto& e : entries)
    if (same_element(e, entry)) return true;
  return false;
}

// A candidate rewrites the whole array but may change only its own entry.
ApiStatus check_candidates(const std::string& uid, const Fields& before, const Fields& after) {
  const auto& old_entries = elements_of(before, record::candidates);
  const auto& new_entries = elements_of(after, record::candidates);
  for (const auto& e : old_entries)
    if (entry_user(e) != uid && !holds(new_entries, e))
      return ApiError::permission_denied("Only a candidate's own entry may be changed.");
  for (const auto& n : new_entries)
    if (entry_user(n) != uid && !holds(old_entries, n))
      return ApiError::permission_denied("Only a candidate's own entry may be changed.");
  return Done{};
}

// The join's e-mail check: a verified address is the one the record
// invites, or for a video session one of those it lists, in any case.
bool invited(const std::string& verified_address, const Fields& session) {
  using tavrel::text::ascii_lower;
  const std::string address = ascii_lower(verified_address);
  if (address.empty()) return false;
  if (const std::string expected = string_field(session, record::expected_candidate_email); !expected.empty())
    return ascii_lower(expected) == address;
  for (const auto& v : array_values(field(session, record::expected_candidate_emails)))
    if (v.contains("stringValue") && ascii_lower(v["stringValue"].get<std::string>()) == address) return true;
  return false;
}

// Someone other than the owner: an invited candidate joins and writes their
// own entry; those taking part also share the link, the content and the end.
ApiStatus check_other_user(const Caller& caller, const Fields& before, const Fields& after,
                           const std::set<std::string>& changed) {
  const std::string& uid = caller.uid();
  const bool is_invited = invited(caller.email(), before);
  if (!is_invited && !takes_part_in_session(before, uid))
    return ApiError::permission_denied("Only the session's invited candidates may change it.");

  const bool expiring = string_field(after, record::status) == "expired" && changed.contains(record::status);
  bool shared_change = false;
  for (const auto& name : changed) {
    if (kJoinFields.contains(name) || name == record::candidates) continue;
    shared_change = true;
    if (kSharedFields.contains(name)) continue;
    if (kExpireFields.contains(name) && (name != record::status || expiring)) continue;
    return ApiError::permission_denied("Only the session's owner may change " + name + ".");
  }
  for (const auto& name : kJoinEchoFields)
    if (changed.contains(name) && !(name == record::status && expiring))
      return ApiError::permission_denied("Only the session's owner may change " + name + ".");

  bool expire_change = false;
  for (const auto& name : kExpireFields) expire_change = expire_change || changed.contains(name);
  if (expire_change && string_field(after, record::ended_by) != uid)
    return ApiError::permission_denied("A session is ended in the name of the caller only.");

  if (changed.contains(record::candidate_user_id)) {
    const Json* now = field(after, record::candidate_user_id);
    if (!now || !now->contains("stringValue") || string_field(after, record::candidate_user_id) != uid)
      return ApiError::permission_denied("A candidate joins in their own name only.");
    if (!is_invited) return ApiError::permission_denied("You're not authorized to join this session.");
    // A monitoring session takes one candidate; video sessions take the latest.
    const Json* was = field(before, record::candidate_user_id);
    const bool taken = was && was->contains("stringValue") && string_field(before, record::candidate_user_id) != uid;
    if (taken && string_field(before, record::session_type) != "video")
      return ApiError::permission_denied("Another candidate has already joined this session.");
  }
  if (changed.contains(record::candidates)) {
    if (auto s = check_candidates(uid, before, after); !s) return s;
    const bool adds_own = !find_entry(elements_of(before, record::candidates), uid) &&
                          find_entry(elements_of(after, record::candidates), uid);
    if (adds_own && !is_invited) return ApiError::permission_denied("You're not authorized to join this session.");
  }
  // Judged on the record as the update leaves it: a join may come with them.
  if (shared_change && !takes_part_in_session(after, uid))
    return ApiError::permission_denied("Only those taking part in the session may change it.");
  return Done{};
}

// The native side writes without credentials: a masked update of its own
// fields, to a session that has not finished. Its join may fill an empty
// slot, or write the holder's id again, nothing more. The id it names must
// be an account that passes the join's e-mail check: the native join runs
// after the interface's checks, but without a token anyone can send it, and
// the slot makes its holder one of those taking part. Bound to the
// invitation this way, the command keeps its arguments and the stranger
// gains nothing: at most they lock in the very candidate invited.
ApiStatus check_unauthenticated(const store::Write& write, const Fields& before, const Fields& after,
                                const VerifiedAddress& verified_address) {
  static const std::set<std::string> kNativeFields = field_set(writers::native);
  if (!write.mask || !write.transforms.empty()) return ApiError::permission_denied();
  bool joins = false;
  for (const auto& path : *write.mask) {
    if (path.size() != 1 || !kNativeFields.contains(path[0])) return ApiError::permission_denied();
    joins = joins || path[0] == record::candidate_user_id;
  }
  const std::string status = string_field(before, record::status);
  if (status == "expired" || status == "ended") return ApiError::permission_denied("This session has ended.");
  if (joins) {
    const Json* now = field(after, record::candidate_user_id);
    const std::string joining = string_field(after, record::candidate_user_id);
    if (!now || !now->contains("stringValue") || joining.empty())
      return ApiError::permission_denied("candidateUserId must name an account.");
    // The holder's id again changes nobody's part in the session.
    if (string_field(before, record::candidate_user_id) == joining) return Done{};
    const Json* held = field(before, record::candidate_user_id);
    const bool empty = !held || held->contains("nullValue") || *held == Json{{"stringValue", ""}};
    if (!empty) return ApiError::permission_denied("Another candidate has already joined this session.");
    if (!invited(verified_address(joining), before))
      return ApiError::permission_denied("You're not authorized to join this session.");
  }
  return Done{};
}

}  // namespace

ApiStatus check_session_update(const Caller& caller, const store::Write& write, const Fields& before,
                               const Fields& after, const VerifiedAddress& verified_address) {
  const std::set<std::string> changed = changed_fields(before, after);
  if (auto s = check_histories(before, after); !s) return s;
  if (!caller.signed_in()) return check_unauthenticated(write, before, after, verified_address);

  if (string_field(before, record::user_id) == caller.uid()) {
    for (const auto& name : kOwnerFixed)
      if (changed.contains(name)) return ApiError::permission_denied(name + " cannot be changed.");
    return Done{};
  }
  return check_other_user(caller, before, after, changed);
}

}  // namespace tavrel::cloud::rules
