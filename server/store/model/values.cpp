#include "server/store/model/values.h"

#include <sodium.h>

#include <cmath>
#include <limits>

namespace tavrel::cloud::store {
namespace {

constexpr int kMaxDepth = 20;

ApiError bad(const std::string& why) { return ApiError::invalid_argument("Invalid value: " + why); }

std::optional<int64_t> parse_int64(const Json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.empty() || s.size() > 20) return std::nullopt;
  size_t used = 0;
  try {
    const long long n = std::stoll(s, &used, 10);
    if (used != s.size()) return std::nullopt;
    return n;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<double> parse_double(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Infinity") return std::numeric_limits<double>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

Json double_json(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return d;
}

ApiStatus normalize(Json& value, int depth);

ApiStatus normalize_map_fields(Json& fields, int depth) {
  if (!fields.is_object()) return bad("fields must be an object");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.key().empty()) return bad("field names must not be empty");
    if (auto s = normalize(it.value(), depth + 1); !s) return s;
  }
  return Done{};
}

// Keeps only `member` of an object, as the canonical form has no others.
void keep_only(Json& object, const char* member) {
  if (object.size() == 1) return;
  Json kept = std::move(object[member]);
  object = Json{{member, std::move(kept)}};
}

// In place: a record's values are mostly canonical already, and rewriting
// only what is not spares a copy of every value of a large record.
ApiStatus normalize(Json& value, int depth) {
  if (depth > kMaxDepth) return ApiError::nested_too_deeply();
  if (!value.is_object() || value.size() != 1) return bad("a value has exactly one kind member");
  const auto member = value.begin();
  const std::string& kind = member.key();
  Json& v = member.value();
  if (kind == "stringValue" || kind == "referenceValue") {
    if (!v.is_string()) return bad(kind + " must be a string");
    return Done{};
  }
  if (kind == "nullValue") {
    if (!v.is_null() && v != "NULL_VALUE") return bad("nullValue must be null");
    v = nullptr;
    return Done{};
  }
  if (kind == "booleanValue") {
    if (!v.is_boolean()) return bad("booleanValue must be true or false");
    return Done{};
  }
  if (kind == "integerValue") {
    auto n = parse_int64(v);
    if (!n) return bad("integerValue must be a 64-bit integer");
    v = std::to_string(*n);
    return Done{};
  }
  if (kind == "doubleValue") {
    auto d = parse_double(v);
    if (!d) return bad("doubleValue must be a number");
    v = double_json(*d);
    return Done{};
  }
  if (kind == "timestampValue") {
    auto t = v.is_string() ? time::parse_rfc3339(v.get_ref<const std::string&>()) : std::nullopt;
    if (!t) return bad("timestampValue must be an RFC 3339 date-time");
    value = timestamp_value(*t);
    return Done{};
  }
  if (kind == "bytesValue") {
    if (!v.is_string()) return bad("bytesValue must be base64");
    const std::string& s = v.get_ref<const std::string&>();
    std::string decoded(s.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), s.data(), s.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
      return bad("bytesValue must be base64");
    return Done{};
  }
  if (kind == "geoPointValue") {
    if (!v.is_object()) return bad("geoPointValue must be an object");
    for (const char* member : {"latitude", "longitude"})
      if (v.contains(member) && !v[member].is_number()) return bad("geoPointValue's coordinates must be numbers");
    const double lat = v.value("latitude", 0.0), lng = v.value("longitude", 0.0);
    if (lat < -90 || lat > 90 || lng < -180 || lng > 180) return bad("geoPointValue is out of range");
    v = Json{{"latitude", lat}, {"longitude", lng}};
    return Done{};
  }
  if (kind == "arrayValue") {
    if (!v.is_object()) return bad("arrayValue must be an object");
    auto values = v.find("values");
    if (values == v.end() || values->empty()) {
      v = Json::object();
      return Done{};
    }
    if (!values->is_array()) return bad("arrayValue.values must be an array");
    for (auto& element : *values) {
      if (element.is_object() && element.contains("arrayValue"))
        return bad("an array may not hold another array directly");
      if (auto s = normalize(element, depth + 1); !s) return s;
    }
    keep_only(v, "values");
    return Done{};
  }
  if (kind == "mapValue") {
    if (!v.is_object()) return bad("mapValue must be an object");
    auto fields = v.find("fields");
    if (fields == v.end() || (fields->is_object() && fields->empty())) {
      v = Json::object();
      return Done{};
    }
    if (auto s = normalize_map_fields(*fields, depth); !s) return s;
    keep_only(v, "fields");
    return Done{};
  }
  return bad("unknown value kind \"" + kind + "\"");
}

int type_order(const std::string& kind) {
  static const char* kOrder[] = {"nullValue",      "booleanValue", "integerValue", "doubleValue",
                                 "timestampValue", "stringValue",  "bytesValue",   "referenceValue",
                                 "geoPointValue",  "arrayValue",   "mapValue"};
  for (int i = 0; i < 11; ++i)
    if (kind == kOrder[i]) return i <= 2 ? i : i == 3 ? 2 : i - 1;  // integers and doubles are one kind: numbers
  return 99;
}

template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

double as_number(const std::string& kind, const Json& v) {
  if (kind == "integerValue") return static_cast<double>(std::stoll(v.get<std::string>()));
  return *parse_double(v);
}

}  // namespace

ApiResult<Json> normalize_value(Json value) {
  if (auto s = normalize(value, 0); !s) return s.failure();
  return value;
}

ApiResult<Json> normalize_fields(Json fields) {
  if (auto s = normalize_map_fields(fields, 0); !s) return s.failure();
  return fields;
}

Json timestamp_value(time::Instant instant) {
  instant.nanos -= instant.nanos % 1000;
  return Json{{"timestampValue", time::format_rfc3339(instant)}};
}

int compare_values(const Json& a, const Json& b) {
  const std::string& ka = a.begin().key();
  const std::string& kb = b.begin().key();
  const Json& va = a.begin().value();
  const Json& vb = b.begin().value();
  const int ta = type_order(ka), tb = type_order(kb);
  if (ta != tb) return three_way(ta, tb);
  if (ka == "nullValue") return 0;
  if (ka == "booleanValue") return three_way(va.get<bool>(), vb.get<bool>());
  if (ka == "integerValue" && kb == "integerValue")
    return three_way(std::stoll(va.get<std::string>()), std::stoll(vb.get<std::string>()));
  if (ta == 2) {
    const double x = as_number(ka, va), y = as_number(kb, vb);
    if (std::isnan(x) || std::isnan(y)) return three_way(!std::isnan(x), !std::isnan(y));  // NaN first
    return three_way(x, y);
  }
  if (ka == "timestampValue")
    return three_way(*time::parse_rfc3339(va.get<std::string>()), *time::parse_rfc3339(vb.get<std::string>()));
  if (ka == "geoPointValue") {
    if (int c = three_way(va["latitude"].get<double>(), vb["latitude"].get<double>())) return c;
    return three_way(va["longitude"].get<double>(), vb["longitude"].get<double>());
  }
  if (ka == "arrayValue") {
    static const Json kEmpty = Json::array();
    const Json& xa = va.contains("values") ? va["values"] : kEmpty;
    const Json& xb = vb.contains("values") ? vb["values"] : kEmpty;
    for (size_t i = 0; i < xa.size() && i < xb.size(); ++i)
      if (int c = compare_values(xa[i], xb[i])) return c;
    return three_way(xa.size(), xb.size());
  }
  if (ka == "mapValue") {
    static const Json kEmpty = Json::object();
    const Json& fa = va.contains("fields") ? va["fields"] : kEmpty;
    const Json& fb = vb.contains("fields") ? vb["fields"] : kEmpty;
    auto ia = fa.begin(), ib = fb.begin();  // keys in sorted order
    for (; ia != fa.end() && ib != fb.end(); ++ia, ++ib) {
      if (int c = three_way(ia.key(), ib.key())) return c;
      if (int c = compare_values(*ia, *ib)) return c;
    }
    return three_way(fa.size(), fb.size());
  }
  return three_way(va.get<std::string>(), vb.get<std::string>());  // strings, bytes, references
}

}  // namespace tavrel::cloud::store
