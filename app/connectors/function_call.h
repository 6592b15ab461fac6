// The request of one deployment function call: a JSON body POSTed to its
// path, bounded so that a peer that never answers is given up on. Each
// function acts (sends a mail, makes a room, asks the model), so a call is
// never sent twice.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/http/http_client.h"

namespace tavrel::connectors {

template <class JsonBody>
http::Request function_request(const std::string& functions_base_url, std::string_view path, const JsonBody& body,
                               std::chrono::seconds total_timeout) {
  http::Request request;
  request.method = "POST";
  request.url = functions_base_url + std::string(path);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body.dump(-1, ' ', false, JsonBody::error_handler_t::replace);
  request.connect_timeout = std::chrono::seconds(15);
  request.total_timeout = total_timeout;
  request.fresh_connection = true;
  return request;
}

}  // namespace tavrel::connectors
