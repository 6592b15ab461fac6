// One call of a deployment function: a JSON body POSTed to its path, over a
// fresh client, bounded so that a peer that never answers cannot hold a
// worker thread for good.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/http/http_client.h"

namespace tavrel::cloud_connectors {

template <class JsonBody>
Result<http::Response> call_function(const std::string& functions_base_url, std::string_view path, const JsonBody& body,
                                     std::chrono::seconds total_timeout) {
  http::Request request;
  request.method = "POST";
  request.url = functions_base_url + std::string(path);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body.dump(-1, ' ', false, JsonBody::error_handler_t::replace);
  request.connect_timeout = std::chrono::seconds(15);
  request.total_timeout = total_timeout;
  return http::send(request);
}

}  // namespace tavrel::cloud_connectors
