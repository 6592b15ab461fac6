#include "server/api/write_json.h"

namespace tavrel::cloud::api {
namespace {

using store::Json;

ApiResult<store::Precondition> parse_precondition(const Json& j) {
  store::Precondition p;
  if (!j.is_object()) return ApiError::invalid_argument("currentDocument must be an object.");
  if (j.contains("exists")) {
    if (!j["exists"].is_boolean()) return ApiError::invalid_argument("currentDocument.exists must be a boolean.");
    p.exists = j["exists"].get<bool>();
  }
  if (j.contains("updateTime")) {
    auto t = j["updateTime"].is_string() ? time::parse_rfc3339(j["updateTime"].get<std::string>()) : std::nullopt;
    if (!t) return ApiError::invalid_argument("currentDocument.updateTime must be a timestamp.");
    p.update_time = t;
  }
  if (p.exists && p.update_time)
    return ApiError::invalid_argument("A precondition has exists or updateTime, not both.");
  return p;
}

ApiResult<std::vector<store::FieldTransform>> parse_transforms(const Json& list) {
  if (!list.is_array()) return ApiError::invalid_argument("Field transforms must be an array.");
  std::vector<store::FieldTransform> transforms;
  for (const auto& t : list) {
    if (!t.is_object() || !t.contains("fieldPath") || !t["fieldPath"].is_string())
      return ApiError::invalid_argument("A field transform needs a fieldPath.");
    auto path = store::parse_field_path(t["fieldPath"].get<std::string>());
    if (!path) return path.failure();
    store::FieldTransform transform{std::move(path).value(), store::FieldTransform::Kind::RequestTime, Json::array()};
    if (t.contains("setToServerValue")) {
      if (t["setToServerValue"] != "REQUEST_TIME")
        return ApiError::invalid_argument("setToServerValue must be REQUEST_TIME.");
    } else if (t.contains("appendMissingElements")) {
      transform.kind = store::FieldTransform::Kind::AppendMissingElements;
      const Json& array = t["appendMissingElements"];
      if (!array.is_object()) return ApiError::invalid_argument("appendMissingElements must be an array value.");
      for (const auto& e : array.value("values", Json::array())) {
        auto v = store::normalize_value(e);
        if (!v) return v.failure();
        transform.elements.push_back(std::move(v).value());
      }
    } else {
      return ApiError::invalid_argument("This field transform is not supported by this server.");
    }
    transforms.push_back(std::move(transform));
  }
  return transforms;
}

}  // namespace

ApiResult<store::Fields> fields_of(Json document) {
  if (!document.is_object()) return ApiError::invalid_argument("A document must be a JSON object.");
  auto fields = document.find("fields");
  if (fields == document.end()) return store::Fields{};
  auto normalized = store::normalize_fields(std::move(*fields));
  if (!normalized) return normalized.failure();
  return store::Fields::from_json(std::move(normalized).value());
}

ApiResult<std::vector<store::FieldPath>> parse_field_paths(const std::vector<std::string>& texts) {
  std::vector<store::FieldPath> paths;
  for (const auto& text : texts) {
    auto path = store::parse_field_path(text);
    if (!path) return path.failure();
    paths.push_back(std::move(path).value());
  }
  return paths;
}

ApiResult<store::Precondition> precondition_from_params(const net::Request& request) {
  Json j = Json::object();
  if (auto exists = request.param("currentDocument.exists")) {
    if (*exists != "true" && *exists != "false")
      return ApiError::invalid_argument("currentDocument.exists must be true or false.");
    j["exists"] = *exists == "true";
  }
  if (auto t = request.param("currentDocument.updateTime")) j["updateTime"] = *t;
  return parse_precondition(j);
}

ApiResult<store::Write> parse_write(Json json, const store::Database& database) {
  if (!json.is_object()) return ApiError::invalid_argument("A write must be an object.");
  store::Write write;
  const int kinds = json.contains("update") + json.contains("delete") + json.contains("transform");
  if (kinds != 1) return ApiError::invalid_argument("A write has exactly one of update, delete or transform.");
  if (json.contains("currentDocument")) {
    auto p = parse_precondition(json["currentDocument"]);
    if (!p) return p.failure();
    write.precondition = p.value();
  }
  std::string name;
  if (json.contains("delete")) {
    write.kind = store::Write::Kind::Delete;
    if (!json["delete"].is_string()) return ApiError::invalid_argument("delete must be a document name.");
    name = json["delete"].get<std::string>();
  } else if (json.contains("transform")) {
    // The older form: transforms of one document with no field updates.
    const Json& t = json["transform"];
    if (!t.is_object() || !t.contains("document") || !t["document"].is_string())
      return ApiError::invalid_argument("transform needs a document name.");
    name = t["document"].get<std::string>();
    write.mask = std::vector<store::FieldPath>{};
    auto transforms = parse_transforms(t.value("fieldTransforms", Json::array()));
    if (!transforms) return transforms.failure();
    write.transforms = std::move(transforms).value();
  } else {
    Json& update = json["update"];
    if (!update.is_object() || !update.contains("name") || !update["name"].is_string())
      return ApiError::invalid_argument("update needs a document with a name.");
    name = update["name"].get<std::string>();
    auto fields = fields_of(std::move(update));
    if (!fields) return fields.failure();
    write.fields = std::move(fields).value();
    if (json.contains("updateMask")) {
      const Json& mask = json["updateMask"];
      std::vector<std::string> texts;
      if (!mask.is_object()) return ApiError::invalid_argument("updateMask must be an object.");
      for (const auto& p : mask.value("fieldPaths", Json::array())) {
        if (!p.is_string()) return ApiError::invalid_argument("updateMask.fieldPaths must be strings.");
        texts.push_back(p.get<std::string>());
      }
      auto paths = parse_field_paths(texts);
      if (!paths) return paths.failure();
      write.mask = std::move(paths).value();
    }
    if (json.contains("updateTransforms")) {
      auto transforms = parse_transforms(json["updateTransforms"]);
      if (!transforms) return transforms.failure();
      write.transforms = std::move(transforms).value();
    }
  }
  auto path = database.parse_name(name);
  if (!path) return path.failure();
  write.path = std::move(path).value();
  return write;
}

}  // namespace tavrel::cloud::api
