// A runQuery body's structured query: refused or built, never a crash.
#include <cstdint>
#include <string_view>

#include "common/json/reader.h"
#include "server/store/queries/query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto body = tavrel::json::read(text);
  if (body.is_discarded()) return 0;
  (void)tavrel::cloud::store::parse_structured_query(body, {});
  return 0;
}
