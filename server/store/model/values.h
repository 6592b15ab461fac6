// Typed values in the document store's JSON form ({"stringValue":"x"},
// {"integerValue":"3"}, …), checked and put into one canonical form so that
// equal values compare equal and answers look like the public service's.
#pragma once

#include <nlohmann/json.hpp>

#include "common/time/rfc3339.h"
#include "server/base/api_error.h"

namespace tavrel::cloud::store {

using Json = nlohmann::json;

// One value: exactly one kind member. Integers become decimal strings,
// timestamps UTC with 0, 3 or 6 fraction digits (microsecond precision, as
// stored), empty arrays and maps {}. Nesting is bounded. Pass a value you no
// longer need with std::move: it is then put right where it lies.
ApiResult<Json> normalize_value(Json value);
// A fields object: field name → value.
ApiResult<Json> normalize_fields(Json fields);

// The store's ordering across kinds: null < boolean < number < timestamp <
// string < bytes < reference < geo point < array < map.
int compare_values(const Json& a, const Json& b);

// {"timestampValue": "…"} for an instant, truncated to microseconds.
Json timestamp_value(time::Instant instant);

}  // namespace tavrel::cloud::store
