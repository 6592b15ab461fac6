// A session record told in plain sentences: its state, its candidates and
// every flagged process with its first detection. The offline answer of
// /askAIQuestion, and the context a hosted model gets with the question.
#pragma once

#include <string>

#include "server/store/model/values.h"

namespace tavrel::cloud::functions {

std::string session_briefing(const store::Json& fields);

}  // namespace tavrel::cloud::functions
