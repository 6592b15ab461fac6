// The fields of a session record that each kind of caller may change.
#pragma once

#include <functional>
#include <string>

#include "server/rules/caller.h"
#include "server/store/engine/document_store.h"

namespace tavrel::cloud::rules {

// The verified address of the account with this id; empty when there is no
// such account or its address is not verified.
using VerifiedAddress = std::function<std::string(const std::string& uid)>;

// `before` and `after` are the record's fields around one update.
ApiStatus check_session_update(const Caller& caller, const store::Write& write, const store::Fields& before,
                               const store::Fields& after, const VerifiedAddress& verified_address);

}  // namespace tavrel::cloud::rules
