// The evidence report's writer on what a page call hands it: the call's
// envelope, the report's decoding, then the PDF written (to nowhere).
// Written or refused, never a crash.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/bridge/arguments.h"
#include "app/bridge/page_channel.h"
#include "app/reports/evidence_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* const nowhere = std::fopen("/dev/null", "wb");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = tavrel::bridge::parse_page_call(text, "token");
  if (!call.ok()) return 0;
  const tavrel::bridge::Arguments args(call.value().command, call.value().args);
  auto report = args.evidence_report("report");
  if (report.ok()) (void)tavrel::reports::write_evidence_document(report.value(), nowhere);
  return 0;
}
