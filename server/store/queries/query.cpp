#include "server/store/queries/query.h"

#include <algorithm>

#include "common/json/reader.h"

namespace tavrel::cloud::store {
namespace {

ApiError unsupported(const std::string& what) {
  return ApiError::invalid_argument(what + " is not supported by this server.");
}

ApiResult<FieldPath> field_reference(const Json& j) {
  if (!j.is_object() || !j.contains("fieldPath") || !j["fieldPath"].is_string())
    return ApiError::invalid_argument("A field reference needs a fieldPath.");
  const std::string& path = j["fieldPath"].get_ref<const std::string&>();
  if (path == "__name__") return FieldPath{"__name__"};
  return parse_field_path(path);
}

// Composite filters of AND within AND add nothing past a level or two; the
// bound keeps this recursion shallow whatever the body's own bound.
constexpr int kMaxFilterDepth = 20;

ApiStatus add_filter(Query& query, const Json& filter, int depth = 0) {
  if (!filter.is_object() || filter.size() != 1) return ApiError::invalid_argument("A filter has exactly one kind.");
  if (filter.contains("compositeFilter")) {
    if (depth >= kMaxFilterDepth) return ApiError::invalid_argument("Composite filters are nested too deeply.");
    const Json& c = filter["compositeFilter"];
    if (!c.is_object()) return ApiError::invalid_argument("A composite filter must be an object.");
    const auto op = json::string_or(c, "op", "");
    if (!op) return ApiError::invalid_argument("A composite filter's op must be a string.");
    if (*op != "AND") return unsupported("A composite filter other than AND");
    if (!c.contains("filters") || !c["filters"].is_array() || c["filters"].empty())
      return ApiError::invalid_argument("A composite filter needs filters.");
    for (const auto& f : c["filters"])
      if (auto s = add_filter(query, f, depth + 1); !s) return s;
    return Done{};
  }
  if (filter.contains("fieldFilter")) {
    const Json& f = filter["fieldFilter"];
    if (!f.is_object()) return ApiError::invalid_argument("A field filter must be an object.");
    const auto op = json::string_or(f, "op", "");
    if (!op) return ApiError::invalid_argument("A field filter's op must be a string.");
    if (*op != "EQUAL") return unsupported("The operator \"" + *op + "\"");
    auto field = field_reference(f.value("field", Json()));
    if (!field) return field.failure();
    if (field.value() == FieldPath{"__name__"}) return unsupported("Filtering on __name__");
    auto value = normalize_value(f.value("value", Json()));
    if (!value) return value.failure();
    query.equal_filters.emplace_back(std::move(field).value(), std::move(value).value());
    return Done{};
  }
  return unsupported("The filter kind \"" + filter.begin().key() + "\"");
}

int compare_documents(const Query& query, const Document& a, const Document& b) {
  for (const auto& order : query.order_by) {
    int c;
    if (order.field == FieldPath{"__name__"}) {
      c = a.path.key().compare(b.path.key());
      c = (c > 0) - (c < 0);
    } else {
      c = compare_values(*find_field(a.fields, order.field), *find_field(b.fields, order.field));
    }
    if (c != 0) return order.descending ? -c : c;
  }
  const bool descending = !query.order_by.empty() && query.order_by.back().descending;
  const int c = a.path.key().compare(b.path.key());
  return descending ? -c : c;
}

}  // namespace

ApiResult<Query> parse_structured_query(const Json& sq, std::vector<std::string> parent) {
  if (!sq.is_object()) return ApiError::invalid_argument("structuredQuery must be an object.");
  for (const auto& [key, _] : sq.items())
    if (key != "from" && key != "where" && key != "orderBy" && key != "limit" && key != "offset")
      return unsupported("The query member \"" + key + "\"");
  Query query;
  query.parent = std::move(parent);
  const Json from = sq.value("from", Json());
  if (!from.is_array() || from.size() != 1 || !from[0].is_object() || !from[0].contains("collectionId") ||
      !from[0]["collectionId"].is_string())
    return ApiError::invalid_argument("A query selects from exactly one collection.");
  const auto all_descendants = json::bool_or(from[0], "allDescendants", false);
  if (!all_descendants) return ApiError::invalid_argument("allDescendants must be true or false.");
  if (*all_descendants) return unsupported("A collection-group query");
  query.collection_id = from[0]["collectionId"].get<std::string>();
  if (auto s = validate_segment(query.collection_id); !s) return s.failure();

  if (sq.contains("where"))
    if (auto s = add_filter(query, sq["where"]); !s) return s.failure();
  if (sq.contains("orderBy")) {
    if (!sq["orderBy"].is_array()) return ApiError::invalid_argument("orderBy must be an array.");
    for (const auto& o : sq["orderBy"]) {
      if (!o.is_object()) return ApiError::invalid_argument("An order must be an object.");
      auto field = field_reference(o.value("field", Json()));
      if (!field) return field.failure();
      const auto direction = json::string_or(o, "direction", "ASCENDING");
      if (!direction) return ApiError::invalid_argument("An order's direction must be a string.");
      if (*direction != "ASCENDING" && *direction != "DESCENDING")
        return ApiError::invalid_argument("Unknown direction \"" + *direction + "\".");
      query.order_by.push_back({std::move(field).value(), *direction == "DESCENDING"});
    }
  }
  // limit is an Int32Value: a number, or {"value": n} from some encoders.
  auto read_count = [&](const char* member, int& out) -> ApiStatus {
    Json v = sq[member];
    if (v.is_object() && v.contains("value")) v = v["value"];
    if (v.is_string()) {
      try {
        v = std::stoll(v.get<std::string>());
      } catch (...) {
      }
    }
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 2147483647)
      return ApiError::invalid_argument(std::string(member) + " must be a non-negative integer.");
    out = static_cast<int>(v.get<int64_t>());
    return Done{};
  };
  if (sq.contains("limit")) {
    int n = 0;
    if (auto s = read_count("limit", n); !s) return s.failure();
    query.limit = n;
  }
  if (sq.contains("offset"))
    if (auto s = read_count("offset", query.offset); !s) return s.failure();
  return query;
}

bool matches_filters(const Query& query, const Document& document) {
  for (const auto& [field, value] : query.equal_filters) {
    const Json* v = find_field(document.fields, field);
    if (!v || compare_values(*v, value) != 0) return false;
  }
  for (const auto& order : query.order_by)
    if (order.field != FieldPath{"__name__"} && !find_field(document.fields, order.field)) return false;
  return true;
}

std::vector<DocumentRef> run_query(DocumentStore& store, const Query& query) {
  // A scan of one collection: collections here hold sessions, joins and
  // questions, and an index per field would cost every write.
  std::vector<DocumentRef> found;
  for (auto& document : store.list(query.parent, query.collection_id))
    if (matches_filters(query, *document)) found.push_back(std::move(document));
  std::stable_sort(found.begin(), found.end(),
                   [&](const DocumentRef& a, const DocumentRef& b) { return compare_documents(query, *a, *b) < 0; });
  const size_t begin = std::min(found.size(), static_cast<size_t>(query.offset));
  found.erase(found.begin(), found.begin() + static_cast<long>(begin));
  if (query.limit && found.size() > static_cast<size_t>(*query.limit)) found.resize(static_cast<size_t>(*query.limit));
  return found;
}

}  // namespace tavrel::cloud::store
