// /analyzeProcesses: a verdict on a process list, in the answer shape of
// Gemini's generateContent whichever provider wrote it.
#pragma once

#include "server/functions/ai_model.h"
#include "server/functions/function_gate.h"

namespace tavrel::cloud::functions {

class AnalyzeProcesses {
 public:
  explicit AnalyzeProcesses(const AiModel& model) : model_(model) {}

  net::Reply handle(const net::Request& request);

 private:
  const AiModel& model_;
  FunctionGate gate_{30, 4 * 1024 * 1024};
};

}  // namespace tavrel::cloud::functions
