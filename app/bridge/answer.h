#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tavrel::bridge {

// Member order matters to the page (a process is {"pid", "name"}), so the
// bridge keeps objects in insertion order.
using Json = nlohmann::ordered_json;

// The one answer to a command call: a JSON value, or an error text.
struct Answer {
  bool ok = false;
  Json value;         // on success
  std::string error;  // on failure

  static Answer success(Json value) { return {true, std::move(value), {}}; }
  static Answer failure(std::string error) { return {false, nullptr, std::move(error)}; }

  // The form the page receives: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
  Json to_json() const;
  // That form as JSON text. Never throws for the text inside: a byte that
  // is not UTF-8 becomes U+FFFD rather than ending the thread that answers.
  std::string to_page_text() const;
};

// Receives the answer of one call; called exactly once, on any thread.
using Responder = std::function<void(Answer)>;

}  // namespace tavrel::bridge
