// A session record told in plain sentences, as one person taking part may
// see it: the owner sees every candidate, a candidate only themselves. The
// context a hosted model gets with the question, and what the offline
// answerer draws on.
#pragma once

#include <string>

#include "server/store/model/values.h"

namespace tavrel::cloud::functions {

struct SessionBriefing {
  std::string state;       // the session's name, status and creation
  std::string candidates;  // who is in it, with their running processes
  std::string flagged;     // the flagged processes, or that there are none

  std::string text() const;
};

// `viewer` is the asker's user id.
SessionBriefing session_briefing(const store::Json& fields, const std::string& viewer);

// The answer to a question without a model: the parts of the briefing the
// question is about, or that only such questions can be answered.
std::string offline_answer(const SessionBriefing& briefing, const std::string& question);

}  // namespace tavrel::cloud::functions
