#include "server/rooms/janus_relay.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace tavrel::cloud::rooms {
namespace {

using Json = nlohmann::json;

bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 20 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ApiError refused(const std::string& why) { return ApiError::permission_denied("The room's relay refused: " + why); }

// The Janus request types allowed at each depth of the path: the server,
// a session, a plugin handle.
bool allowed_at(size_t depth, const std::string& verb) {
  static const std::vector<std::vector<std::string_view>> kVerbs = {
      {"create"},
      {"attach", "keepalive", "destroy"},
      {"message", "trickle", "detach", "hangup", "keepalive"},
  };
  const auto& verbs = kVerbs[depth];
  return std::find(verbs.begin(), verbs.end(), verb) != verbs.end();
}

}  // namespace

ApiResult<http::Request> relay_request(const JanusEndpoint& janus, const Ticket& ticket, const Speaker& speaker,
                                       std::string_view rest, const net::Request& request) {
  std::vector<std::string_view> ids;
  while (!rest.empty()) {
    if (rest[0] != '/') return ApiError::not_found("No such resource.");
    rest.remove_prefix(1);
    const size_t slash = rest.find('/');
    ids.push_back(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  if (ids.size() > 2 || !std::all_of(ids.begin(), ids.end(), all_digits))
    return ApiError::not_found("No such resource.");
  if (ids.empty() && ticket.janus_sessions.size() >= kSessionsPerTicket)
    return refused("this ticket has made its sessions; enter the room again");
  if (!ids.empty()) {
    uint64_t session = 0;
    const auto parsed = std::from_chars(ids[0].data(), ids[0].data() + ids[0].size(), session);
    if (parsed.ec != std::errc() || !ticket.janus_sessions.contains(session))
      return refused("this Janus session was not made with this ticket");
  }

  http::Request out;
  out.url = janus.url;
  for (const auto id : ids) out.url += "/" + std::string(id);
  out.connect_timeout = std::chrono::seconds(5);
  if (request.method == "GET") {
    // A long poll for the session's events: Janus holds it up to 30 s.
    if (ids.size() != 1) return refused("only a session's events are read");
    out.total_timeout = std::chrono::seconds(75);
    std::string query = "?maxev=10";
    if (!janus.api_secret.empty()) {
      query += "&apisecret=";
      for (const unsigned char c : janus.api_secret) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
        query += plain ? std::string(1, static_cast<char>(c)) : std::string{'%', kHex[c >> 4], kHex[c & 15]};
      }
    }
    out.url += query;
    return out;
  }
  if (request.method != "POST") return ApiError{405, "INVALID_ARGUMENT", "Only GET and POST are relayed."};
  Json message = Json::parse(request.body, nullptr, false);
  if (!message.is_object()) return ApiError::invalid_argument("The relay takes a JSON object.");
  if (!allowed_at(ids.size(), message.value("janus", "")))
    return refused("\"" + message.value("janus", "") + "\" is not allowed here");
  if (auto shaped = shape_for_participant(message, speaker); !shaped) return shaped.failure();
  if (!janus.api_secret.empty()) message["apisecret"] = janus.api_secret;
  out.method = "POST";
  out.headers = {{"Content-Type", "application/json"}};
  out.body = message.dump();
  out.total_timeout = std::chrono::seconds(30);
  return out;
}

std::optional<uint64_t> created_session(std::string_view janus_answer) {
  const Json answer = Json::parse(janus_answer, nullptr, false);
  if (!answer.is_object() || answer.value("janus", "") != "success") return std::nullopt;
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_object() || !data->contains("id") || !(*data)["id"].is_number_unsigned())
    return std::nullopt;
  return (*data)["id"].get<uint64_t>();
}

}  // namespace tavrel::cloud::rooms
