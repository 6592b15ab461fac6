#include <utility>  // before Boost: its coroutine headers need it with g++ 12

#include "server/net/request_reader.h"

#include <algorithm>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>

#include "common/text/ascii.h"
#include "server/net/client_network.h"

namespace tavrel::cloud::net {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

std::string_view view(beast::string_view s) { return {s.data(), s.size()}; }

Request to_request(http::request<http::string_body>& req, const std::string& client) {
  Request r;
  r.method = std::string(view(req.method_string()));
  const std::string_view target = view(req.target());
  const size_t q = target.find('?');
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) {
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
      const size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
      if (pair.empty()) continue;
      const size_t eq = pair.find('=');
      r.query.emplace_back(percent_decode(pair.substr(0, eq), true),
                           eq == std::string_view::npos ? "" : percent_decode(pair.substr(eq + 1), true));
    }
  }
  for (const auto& field : req)
    r.headers.emplace_back(tavrel::text::ascii_lower(view(field.name_string())), std::string(view(field.value())));
  r.body = std::move(req.body());
  r.client_address = client;
  r.client_network = client_network(client);
  return r;
}

}  // namespace

// Beast's parser bounds the header section and the body, but neither a
// chunk's line (with its extensions) nor the trailers: it waits for their
// end however long they grow. Every byte it waits for sits in the buffer,
// so bounding the buffer bounds those too.
struct RequestReader::Parser {
  explicit Parser(size_t buffer_limit) : buffer(buffer_limit) {}
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> request;
};

RequestReader::RequestReader(RequestLimits limits)
    : limits_(limits), parser_(std::make_unique<Parser>(limits.header_bytes)) {}

RequestReader::~RequestReader() = default;

RequestReader::Progress RequestReader::next() {
  auto& request = parser_->request.emplace();
  request.header_limit(static_cast<std::uint32_t>(limits_.header_bytes));
  request.body_limit(limits_.body_bytes);
  request.eager(true);
  return parse();
}

std::span<char> RequestReader::space() {
  auto& buffer = parser_->buffer;
  const size_t free = buffer.max_size() - buffer.size();
  const auto prepared = buffer.prepare(std::min<size_t>(free, 64 * 1024));
  return {static_cast<char*>(prepared.data()), prepared.size()};
}

RequestReader::Progress RequestReader::received(size_t n) {
  parser_->buffer.commit(n);
  return parse();
}

RequestReader::Progress RequestReader::parse() {
  auto& buffer = parser_->buffer;
  auto& request = *parser_->request;
  while (!request.is_done()) {
    if (buffer.size() == 0) return Progress::need_more;
    beast::error_code ec;
    buffer.consume(request.put(buffer.data(), ec));
    if (ec == http::error::need_more) {
      if (buffer.size() < buffer.max_size()) return Progress::need_more;
      // Full, and still short of the end of a line or section. With the
      // header done, only the last chunk's line ends without being parsed:
      // it waits for the trailers after it.
      std::string_view pending(static_cast<const char*>(buffer.data().data()), buffer.size());
      if (pending.starts_with("\r\n")) pending.remove_prefix(2);
      const bool trailers = request.is_header_done() && pending.find("\r\n") != std::string_view::npos;
      refusal_ = !request.is_header_done() || trailers ? Refusal::header_too_large : Refusal::malformed;
      return Progress::refused;
    }
    if (ec) {
      refusal_ = ec == http::error::header_limit ? Refusal::header_too_large
                 : ec == http::error::body_limit ? Refusal::body_too_large
                                                 : Refusal::malformed;
      return Progress::refused;
    }
  }
  return Progress::complete;
}

Request RequestReader::take(const std::string& client_address) {
  return to_request(parser_->request->get(), client_address);
}

unsigned RequestReader::version() const { return parser_->request->get().version(); }

bool RequestReader::keep_alive() const { return parser_->request->get().keep_alive(); }

Response refusal_response(Refusal refusal, const RequestLimits& limits) {
  switch (refusal) {
    case Refusal::header_too_large:
      return Response::text(431, "The request's header fields or trailers are too large.\n");
    case Refusal::body_too_large:
      // As the document store's clients know it from the hosted service.
      return Response::error(ApiError::invalid_argument(
          "Request payload size exceeds the limit: " + std::to_string(limits.body_bytes) + " bytes."));
    case Refusal::malformed:
      break;
  }
  return Response::text(400, "The request is not well-formed HTTP/1.1.\n");
}

}  // namespace tavrel::cloud::net
