// The errors every part of tavrel-cloud answers with, in the Google error
// body that clients of the public APIs expect:
//   {"error":{"code":404,"message":"…","status":"NOT_FOUND"}}
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/result.h"

namespace tavrel::cloud {

struct ApiError {
  int http_status = 500;
  std::string status;  // the canonical code's name
  std::string message;

  static ApiError invalid_argument(std::string m) { return {400, "INVALID_ARGUMENT", std::move(m)}; }
  // A value nested deeper than the store keeps, or a body nested deeper
  // than the bounded reader reads.
  static ApiError nested_too_deeply() { return invalid_argument("Invalid value: values are nested too deeply"); }
  static ApiError failed_precondition(std::string m) { return {400, "FAILED_PRECONDITION", std::move(m)}; }
  static ApiError unauthenticated(std::string m) { return {401, "UNAUTHENTICATED", std::move(m)}; }
  static ApiError permission_denied(std::string m = "Missing or insufficient permissions.") {
    return {403, "PERMISSION_DENIED", std::move(m)};
  }
  static ApiError not_found(std::string m) { return {404, "NOT_FOUND", std::move(m)}; }
  static ApiError already_exists(std::string m) { return {409, "ALREADY_EXISTS", std::move(m)}; }
  static ApiError aborted(std::string m) { return {409, "ABORTED", std::move(m)}; }
  static ApiError resource_exhausted(std::string m) { return {429, "RESOURCE_EXHAUSTED", std::move(m)}; }
  static ApiError internal(std::string m) { return {500, "INTERNAL", std::move(m)}; }
  static ApiError unavailable(std::string m) { return {503, "UNAVAILABLE", std::move(m)}; }

  nlohmann::json body() const { return {{"error", {{"code", http_status}, {"message", message}, {"status", status}}}}; }
};

template <class T>
using ApiResult = Result<T, ApiError>;
using ApiStatus = Result<Done, ApiError>;

}  // namespace tavrel::cloud
