// A participant's request to Janus through the room's relay: its shape is
// checked (and made the participant's) whatever the request holds.
#include <cstdint>
#include <string_view>

#include "server/base/json_text.h"
#include "server/rooms/relay_shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json message = tavrel::cloud::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!message.is_object()) return 0;
  (void)tavrel::cloud::rooms::shape_for_participant(message, {42, "Ann"});
  return 0;
}
