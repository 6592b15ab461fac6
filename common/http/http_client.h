// One HTTP(S) request with libcurl: a fresh client for each call, default
// TLS settings (the system's trust store), the proxy settings of the
// environment.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tavrel::http {

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Bounds for a peer that never answers; zero means none.
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds total_timeout{0};
  // Streams the body as it arrives instead of collecting it; returning
  // false ends the transfer (the call still succeeds).
  std::function<bool(std::string_view chunk)> on_data;
  // Set from another thread to end a long transfer (a stream) early; the
  // call then succeeds with what arrived.
  const std::atomic<bool>* cancelled = nullptr;
  // Trust this certificate authority (a PEM file) instead of the system's.
  std::string ca_file;
  // For a request that must not take effect twice. libcurl sends a request
  // again when the reused connection it went out on closes before any
  // answer, though the peer may have acted on it; such a request gets a
  // connection of its own, closed after it, and a break is its failure.
  bool fresh_connection = false;
  // Connect from this local address (tests use other loopback addresses).
  std::string local_address;
};

struct Response {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  // Set when the transfer broke off after the status arrived (a body cut
  // short, a time limit reached mid-body): curl's description of why.
  // Status and headers are the peer's; `body` holds what came before.
  std::string body_error;

  std::string header(std::string_view name) const;
};

// Fails only when no answer could be had (name resolution, connection, TLS,
// transport, time limit before the status), with curl's description of what
// went wrong. Blocks until the transfer ends; AsyncClient does not.
Result<Response> send(const Request& request);

}  // namespace tavrel::http
