// Reading requests off a connection, bounded in every part: the header
// section, each chunk's line with its extensions, the trailers and the body.
// Bytes in, a Request or a refusal out, so it needs no socket to run.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "server/net/http.h"

namespace tavrel::cloud::net {

struct RequestLimits {
  // The header section, and also the most the reader holds unparsed: a
  // chunk's line or the trailer section must fit in as much.
  size_t header_bytes = 64 * 1024;
  size_t body_bytes = 4 * 1024 * 1024;
};

// Why a request was not read. The client is told, and the connection closes.
enum class Refusal {
  malformed,         // 400
  header_too_large,  // 431: the header section or the trailers
  body_too_large,
};

Response refusal_response(Refusal refusal, const RequestLimits& limits);

class RequestReader {
 public:
  enum class Progress { need_more, complete, refused };

  explicit RequestReader(RequestLimits limits);
  ~RequestReader();
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  // Begins the next request of the connection with what the client already
  // sent after the previous one.
  Progress next();
  // Where the connection's next bytes go, then how many came. The space is
  // never empty while more is needed: a full buffer is a refusal.
  std::span<char> space();
  Progress received(size_t n);

  // Once complete: the request (its body moved out) and how to answer it.
  Request take(const std::string& client_address);
  unsigned version() const;
  bool keep_alive() const;
  // Once refused.
  Refusal refusal() const { return refusal_; }

 private:
  Progress parse();

  struct Parser;
  RequestLimits limits_;
  std::unique_ptr<Parser> parser_;
  Refusal refusal_ = Refusal::malformed;
};

}  // namespace tavrel::cloud::net
