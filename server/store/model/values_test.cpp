#include "server/store/model/values.h"

#include <gtest/gtest.h>

namespace tavrel::cloud::store {
namespace {

TEST(Values, NormalizesEveryKindToOneCanonicalForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {R"({"nullValue":null})", R"({"nullValue":null})"},
      {R"({"nullValue":"NULL_VALUE"})", R"({"nullValue":null})"},
      {R"({"booleanValue":true})", R"({"booleanValue":true})"},
      {R"({"integerValue":"42"})", R"({"integerValue":"42"})"},
      {R"({"integerValue":42})", R"({"integerValue":"42"})"},
      {R"({"integerValue":"-9223372036854775808"})", R"({"integerValue":"-9223372036854775808"})"},
      {R"({"doubleValue":1.5})", R"({"doubleValue":1.5})"},
      {R"({"doubleValue":"NaN"})", R"({"doubleValue":"NaN"})"},
      {R"({"timestampValue":"2025-03-04T10:00:00+00:00"})", R"({"timestampValue":"2025-03-04T10:00:00Z"})"},
      {R"({"timestampValue":"2025-03-04T11:00:00.123456789+01:00"})",
       R"({"timestampValue":"2025-03-04T10:00:00.123456Z"})"},
      {R"({"stringValue":"a \"q\" \\ \u0001"})", R"({"stringValue":"a \"q\" \\ \u0001"})"},
      {R"({"arrayValue":{}})", R"({"arrayValue":{}})"},
      {R"({"arrayValue":{"values":[]}})", R"({"arrayValue":{}})"},
      {R"({"arrayValue":{"values":[{"integerValue":1}]}})", R"({"arrayValue":{"values":[{"integerValue":"1"}]}})"},
      {R"({"mapValue":{}})", R"({"mapValue":{}})"},
      {R"({"mapValue":{"fields":{"pid":{"stringValue":"1"}}}})",
       R"({"mapValue":{"fields":{"pid":{"stringValue":"1"}}}})"},
      {R"({"bytesValue":"aGk="})", R"({"bytesValue":"aGk="})"},
      {R"({"geoPointValue":{"latitude":1,"longitude":2}})", R"({"geoPointValue":{"latitude":1.0,"longitude":2.0}})"},
  };
  for (const auto& c : cases) {
    auto v = normalize_value(Json::parse(c.in));
    ASSERT_TRUE(v) << c.in << ": " << v.failure().message;
    EXPECT_EQ(v.value(), Json::parse(c.out)) << c.in;
  }
}

TEST(Values, RefusesMalformedValuesWithInvalidArgument) {
  for (const char* bad : {
           R"({})",
           R"({"stringValue":"a","booleanValue":true})",
           R"({"stringValue":1})",
           R"({"integerValue":"1.5"})",
           R"({"integerValue":"9223372036854775808"})",
           R"({"integerValue":"12abc"})",
           R"({"booleanValue":"true"})",
           R"({"timestampValue":"yesterday"})",
           R"({"arrayValue":{"values":[{"arrayValue":{}}]}})",
           R"({"mapValue":{"fields":[]}})",
           R"({"bytesValue":"***"})",
           R"({"fooValue":1})",
           R"("plain")",
           R"({"geoPointValue":{"latitude":91,"longitude":0}})",
       }) {
    auto v = normalize_value(Json::parse(bad));
    ASSERT_FALSE(v) << bad;
    EXPECT_EQ(v.failure().status, "INVALID_ARGUMENT");
  }
  Json deep = {{"stringValue", "x"}};
  for (int i = 0; i < 30; ++i) deep = {{"mapValue", {{"fields", {{"a", deep}}}}}};
  EXPECT_FALSE(normalize_value(deep));
}

TEST(Values, OrdersAcrossAndWithinKinds) {
  const char* ascending[] = {
      R"({"nullValue":null})",
      R"({"booleanValue":false})",
      R"({"booleanValue":true})",
      R"({"doubleValue":"NaN"})",
      R"({"integerValue":"-3"})",
      R"({"doubleValue":2.5})",
      R"({"integerValue":"10"})",
      R"({"timestampValue":"2020-01-01T00:00:00Z"})",
      R"({"stringValue":"B"})",
      R"({"stringValue":"a"})",
      R"({"stringValue":"é"})",
      R"({"arrayValue":{}})",
      R"({"arrayValue":{"values":[{"integerValue":"1"}]}})",
      R"({"mapValue":{}})",
  };
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const Json a = normalize_value(Json::parse(ascending[i])).value();
    const Json b = normalize_value(Json::parse(ascending[i + 1])).value();
    EXPECT_LT(compare_values(a, b), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare_values(b, a), 0);
  }
  EXPECT_EQ(compare_values(Json::parse(R"({"integerValue":"1"})"), Json::parse(R"({"doubleValue":1.0})")), 0);
}

}  // namespace
}  // namespace tavrel::cloud::store
