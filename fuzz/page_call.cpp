// A call from the page: its envelope, then every argument decoder on its
// arguments, as the command table would ask for them.
#include <cstdint>
#include <string_view>

#include "app/bridge/arguments.h"
#include "app/bridge/page_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = tavrel::bridge::parse_page_call(text, "token");
  if (!call.ok()) return 0;
  const tavrel::bridge::Arguments args(call.value().command, call.value().args);
  (void)args.string("sessionId");
  (void)args.optional_string("sessionName");
  (void)args.process_list("processes");
  (void)args.email_payload("payload");
  (void)args.qna_entries("qnaEntries");
  (void)args.catalog("catalog");
  return 0;
}
