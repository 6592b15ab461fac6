#include "app/bridge/page_channel.h"

#include <sodium.h>

#include <stdexcept>

#include "common/json/nesting.h"
#include "common/json/reader.h"

namespace tavrel::bridge {
namespace {

// Commands take strings, lists of processes and an invitation: a few levels
// at most. Deeper calls are refused before parsing, token or not, as
// copying or walking a deep tree recurses once per level.
constexpr size_t kMaxCallDepth = 32;

}  // namespace

std::string new_page_token() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string page_bootstrap_script(std::string_view token, std::string_view transport) {
  return "window.__tavrelBridge = Object.freeze(" + Json{{"token", token}, {"transport", transport}}.dump() + ");";
}

Result<PageCall> parse_page_call(std::string_view text, std::string_view token) {
  if (json::nests_deeper_than(text, kMaxCallDepth)) return Error{"the bridge call is nested too deeply"};
  const Json call = json::read(text);
  if (!call.is_object()) return Error{"the bridge call is not a JSON object"};
  auto given = call.find("token");
  if (given == call.end() || !given->is_string() || given->get_ref<const std::string&>().size() != token.size() ||
      sodium_memcmp(given->get_ref<const std::string&>().data(), token.data(), token.size()) != 0)
    return Error{"the bridge refused a call from a page it did not serve"};
  auto command = call.find("command");
  if (command == call.end() || !command->is_string()) return Error{"the bridge call names no command"};
  auto args = call.find("args");
  return PageCall{command->get<std::string>(), args == call.end() ? Json::object() : *args};
}

}  // namespace tavrel::bridge
