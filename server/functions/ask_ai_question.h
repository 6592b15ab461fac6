// /askAIQuestion: a question about a session, answered and kept in the
// session's "qna" collection. Only a signed-in owner or candidate of the
// session may ask, as themselves.
#pragma once

#include <functional>

#include "server/functions/ai_model.h"
#include "server/functions/function_gate.h"
#include "server/rules/caller.h"
#include "server/store/engine/document_store.h"

namespace tavrel::cloud::functions {

using Identify = std::function<ApiResult<rules::Caller>(const net::Request&)>;

class AskAiQuestion {
 public:
  AskAiQuestion(store::DocumentStore& store, const AiModel& model, Identify identify)
      : store_(store), model_(model), identify_(std::move(identify)) {}

  net::Reply handle(const net::Request& request);

 private:
  // Stores the entry; answers {"answer":…,"id":…}.
  net::Response keep(const std::string& session_id, const std::string& question, const std::string& answer,
                     const std::string& asked_by);

  store::DocumentStore& store_;
  const AiModel& model_;
  Identify identify_;
  FunctionGate gate_{20, 64 * 1024};
};

}  // namespace tavrel::cloud::functions
