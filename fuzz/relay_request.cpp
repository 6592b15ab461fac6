// The room relay's check of a participant's request and what it forwards to
// Janus: refused, or forwarded as JSON without the browser's secrets; never
// a crash. The input's first line is the path after the ticket ("/1/2"),
// the rest the body; a first line starting "GET" makes it a long poll.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/json/reader.h"
#include "server/rooms/janus_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrel::cloud;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t line_end = text.find('\n');
  std::string_view rest = text.substr(0, line_end);
  net::Request request;
  request.method = "POST";
  if (rest.starts_with("GET")) {
    request.method = "GET";
    rest.remove_prefix(3);
  }
  if (line_end != std::string_view::npos) request.body = std::string(text.substr(line_end + 1));
  static const rooms::JanusEndpoint janus{"http://127.0.0.1:1/janus", "api-secret", "admin-key", ""};
  rooms::Ticket ticket;
  ticket.room = "room";
  ticket.uid = "uid";
  ticket.display_name = "Ann";
  ticket.janus_sessions = {1, 2};
  const rooms::Speaker speaker{1234, "Ann"};

  const auto out = rooms::relay_request(janus, ticket, speaker, rest, request);
  if (out && request.method == "POST") {
    const auto forwarded = tavrel::json::read(out.value().body);
    if (!forwarded.is_object() || forwarded.contains("admin_secret") || forwarded.contains("token") ||
        forwarded.value("apisecret", std::string()) != janus.api_secret)
      std::abort();
  }
  (void)rooms::created_session(request.body);  // the same bytes as Janus's answer
  return 0;
}
