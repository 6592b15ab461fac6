// Whatever `ps` prints, each record is a line's first word and the rest,
// both present; the pid is kept as printed, not checked to be a number.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/probes/process_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  for (const auto& process : tavrel::probes::parse_ps_output(output)) {
    if (process.pid.empty() || process.name.empty() || process.pid.find(' ') != std::string::npos) std::abort();
  }
  return 0;
}
