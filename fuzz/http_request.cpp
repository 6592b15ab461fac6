// A connection's bytes, as the listener reads them: requests one after
// another until the bytes run out or the reader refuses. The first byte
// sets the size of the reads, so requests split at every place get tried.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "server/net/request_reader.h"

using tavrel::cloud::net::RequestLimits;
using tavrel::cloud::net::RequestReader;
using Progress = RequestReader::Progress;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  ++data, --size;
  // Small limits, so the refusals are reached with small inputs.
  RequestReader reader(RequestLimits{.header_bytes = 1024, .body_bytes = 4096});
  Progress progress = reader.next();
  while (progress != Progress::refused) {
    if (progress == Progress::complete) {
      const auto request = reader.take("127.0.0.1");
      if (request.body.size() > 4096) std::abort();
      progress = reader.next();
      continue;
    }
    if (size == 0) break;
    const auto space = reader.space();
    if (space.empty()) std::abort();
    const size_t n = std::min({piece, size, space.size()});
    std::memcpy(space.data(), data, n);
    data += n, size -= n;
    progress = reader.received(n);
  }
  return 0;
}
