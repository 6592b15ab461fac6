#include "common/http/easy_transfer.h"

#include <cctype>
#include <mutex>

namespace tavrel::http {

void ensure_curl_started() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

EasyTransfer::EasyTransfer(Request request) : request_(std::move(request)) {}

EasyTransfer::~EasyTransfer() {
  if (curl_) curl_easy_cleanup(curl_);
  curl_slist_free_all(headers_);
}

Result<std::unique_ptr<EasyTransfer>> EasyTransfer::create(Request request) {
  ensure_curl_started();
  std::unique_ptr<EasyTransfer> transfer(new EasyTransfer(std::move(request)));
  transfer->curl_ = curl_easy_init();
  if (!transfer->curl_) return Error{"cannot start the HTTP client"};
  const Request& r = transfer->request_;
  CURL* c = transfer->curl_;

  // No "Expect: 100-continue" round trip before larger bodies: servers
  // answer at once, and waiting for it costs a second per request.
  transfer->headers_ = curl_slist_append(nullptr, "Expect:");
  for (const auto& [name, value] : r.headers)
    transfer->headers_ = curl_slist_append(transfer->headers_, (name + ": " + value).c_str());

  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  if (!r.body.empty() || (r.method != "GET" && r.method != "DELETE")) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, transfer->headers_);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, transfer->error_);
  if (!r.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, r.ca_file.c_str());
  if (!r.local_address.empty()) curl_easy_setopt(c, CURLOPT_INTERFACE, ("host!" + r.local_address).c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (r.fresh_connection) {
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  }
  if (r.cancelled) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, transfer.get());
  }
  if (r.connect_timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connect_timeout.count()));
  if (r.total_timeout.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(r.total_timeout.count()));
  return transfer;
}

Result<Response> EasyTransfer::finish(CURLcode code) {
  const bool stopped = stopped_by_reader_ && (code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK);
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &response_.status);
  if (code != CURLE_OK && !stopped) {
    std::string description = error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code));
    if (response_.status == 0) return Error{std::move(description)};
    response_.body_error = std::move(description);
  }
  return std::move(response_);
}

size_t EasyTransfer::on_header(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<EasyTransfer*>(self);
  const std::string_view line(data, size * count);
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    transfer->response_.headers.emplace_back(std::move(name), std::string(value));
  }
  return size * count;
}

size_t EasyTransfer::on_body(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<EasyTransfer*>(self);
  const size_t n = size * count;
  if (transfer->request_.on_data) {
    if (!transfer->request_.on_data(std::string_view(data, n))) {
      transfer->stopped_by_reader_ = true;
      return 0;
    }
  } else {
    transfer->response_.body.append(data, n);
  }
  return n;
}

int EasyTransfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<EasyTransfer*>(self);
  if (transfer->request_.cancelled && transfer->request_.cancelled->load()) {
    transfer->stopped_by_reader_ = true;
    return 1;
  }
  return 0;
}

}  // namespace tavrel::http
