// A hosted language model behind one call: a prompt in, its text out.
// Gemini's generateContent and any OpenAI-compatible chat completions API
// are spoken; which one is the server's configuration.
#pragma once

#include <string>

#include "common/result.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::functions {

// Where the functions' answers come from. The key comes from the
// configuration or the environment and is never logged.
struct AiOptions {
  std::string provider = "offline";  // offline | gemini | openai
  std::string model;
  std::string base_url;
  std::string api_key;
};

class AiModel {
 public:
  explicit AiModel(AiOptions options) : options_(std::move(options)) {}

  // No model is configured: the functions answer from their own analyzers.
  bool offline() const { return options_.provider == "offline"; }

  // The model's answer, or why there is none (never the key).
  Result<std::string> complete(const std::string& system, const std::string& prompt) const;

 private:
  AiOptions options_;
};

// The answer shape of Gemini's generateContent around one text.
store::Json generate_content_answer(const std::string& text);

}  // namespace tavrel::cloud::functions
