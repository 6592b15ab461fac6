// The data folder's catalog file, which tavrel-cloud reads whenever it changes.
#include <cstdint>
#include <string_view>

#include "server/catalog/known_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)tavrel::cloud::catalog::checked_catalog_text(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
