// Many HTTP(S) transfers at once on one thread of their own, through
// libcurl's multi interface: a caller waiting for a slow or hung peer holds
// no thread, and closing abandons every transfer at once.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/http/http_client.h"

namespace tavrel::http {

class EasyTransfer;

class AsyncClient {
 public:
  // Gets the outcome send() would give, on the client's own thread: it
  // must not block, as every other transfer waits while it runs.
  using Done = std::function<void(Result<Response>)>;

  AsyncClient();
  ~AsyncClient();

  AsyncClient(const AsyncClient&) = delete;
  AsyncClient& operator=(const AsyncClient&) = delete;

  // `done` is called at once, on the caller's thread, only when the
  // transfer cannot even be set up.
  void start(Request request, Done done);

  // Ends every transfer still running and refuses new ones; their `done`
  // is never called. Returns once the client's thread is gone.
  void close();

 private:
  struct Transfer;

  void run();

  CURLM* multi_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> arriving_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace tavrel::http
