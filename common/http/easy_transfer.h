// One libcurl transfer set up from a Request: what the blocking send() and
// the AsyncClient share. Internal to common/http.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "common/http/http_client.h"

namespace tavrel::http {

void ensure_curl_started();

class EasyTransfer {
 public:
  static Result<std::unique_ptr<EasyTransfer>> create(Request request);
  ~EasyTransfer();

  EasyTransfer(const EasyTransfer&) = delete;
  EasyTransfer& operator=(const EasyTransfer&) = delete;

  CURL* handle() const { return curl_; }
  // What came of the transfer, once libcurl has ended it with `code`.
  Result<Response> finish(CURLcode code);

 private:
  explicit EasyTransfer(Request request);

  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  // Owned here: libcurl keeps pointers into the body and the header list
  // for as long as the transfer runs.
  Request request_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  Response response_;
  bool stopped_by_reader_ = false;
};

}  // namespace tavrel::http
