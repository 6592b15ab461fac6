// The listener: HTTP/1.1 over TLS (or plain, on loopback only). Handlers run
// one at a time on the thread that calls run(); connections on network
// threads beside it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/net/http.h"

namespace tavrel::cloud::net {

struct ServerOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 443;
  std::string tls_certificate;  // PEM files; both empty means plain HTTP
  std::string tls_key;
  std::vector<std::string> allowed_origins;  // CORS; "scheme://host:*" allows any port
  size_t body_limit = 4 * 1024 * 1024;
  // Connections held at once. 0: the open-file limit (raised to the hard
  // limit at start) less what the store, mail and outbound calls need.
  size_t max_connections = 0;
  // Per client address (an IPv6 client per /64 network). Loopback clients
  // count towards the total only: they are this machine's own programs, and
  // in the local deployment every client.
  size_t max_connections_per_address = 256;
  // Calls to other servers in flight at once; as many more may wait, and
  // beyond that a call is answered 503 at once.
  size_t outbound_calls = 16;
  // Relayed requests in flight at once (each room participant holds one
  // long poll); as many more may wait.
  size_t relayed_calls = 64;
};

class HttpServer {
 public:
  HttpServer(ServerOptions options, Handler handler, Preparer prepare = {});
  ~HttpServer();

  // Binds the port; fails with a text for a person.
  Status listen();
  unsigned short port() const;
  // Serves until SIGINT or SIGTERM, then stops accepting, ends event
  // streams and lets answers being written finish.
  void run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavrel::cloud::net
