#include "common/http/http_client.h"

#include "common/http/easy_transfer.h"

namespace tavrel::http {

Result<Response> send(const Request& request) {
  auto transfer = EasyTransfer::create(request);
  if (!transfer) return Error{transfer.error()};
  return transfer.value()->finish(curl_easy_perform(transfer.value()->handle()));
}

std::string Response::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k == name) return v;
  return {};
}

}  // namespace tavrel::http
