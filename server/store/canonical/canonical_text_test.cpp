#include "server/store/canonical/canonical_text.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <random>

#include "server/base/json_text.h"
#include "server/store/model/fields.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::store {
namespace {

// The value as field "f", by the fast path; nothing when it leaves it.
std::optional<std::string> fast_text(const std::string& value) {
  thread_local simdjson::dom::parser parser;
  const auto texts = canonical_field_texts(parser.parse(R"({"f":)" + value + "}").value());
  if (!texts) return std::nullopt;
  return texts->at("f");
}

std::string slow_text(const std::string& value) {
  return dump_json(normalize_fields(Json{{"f", Json::parse(value)}}).value()["f"]);
}

// The fast path writes exactly what normalizing the tree and dumping it
// gives; whatever it leaves (nothing) goes the slow way, errors included.
TEST(CanonicalText, WritesWhatNormalizingTheTreeGives) {
  struct Case {
    const char* value;
    bool fast;  // taken by the fast path
  };
  const Case cases[] = {
      {R"({"stringValue":"a \"q\" \\ \u0001 é /"})", true},
      {R"({"referenceValue":"projects/p/databases/(default)/documents/a/b"})", true},
      {R"({"booleanValue":false})", true},
      {R"({"nullValue":null})", true},
      {R"({"integerValue":"-9223372036854775808"})", true},
      {R"({"timestampValue":"2025-03-04T11:00:00.123456789+01:00"})", true},
      {R"({"timestampValue":"2025-03-04T10:00:00Z"})", true},
      {R"({"mapValue":{"fields":{"b":{"stringValue":"2"},"a":{"mapValue":{"fields":{"z":{"nullValue":null}}}},"B":{"booleanValue":true}}}})",
       true},
      {R"({"arrayValue":{"values":[{"stringValue":"x"},{"mapValue":{"fields":{"pid":{"stringValue":"1"}}}}]}})", true},
      {R"({"integerValue":42})", false},
      {R"({"integerValue":"007"})", false},
      {R"({"nullValue":"NULL_VALUE"})", false},
      {R"({"doubleValue":-0.0})", false},
      {R"({"bytesValue":"aGk="})", false},
      {R"({"arrayValue":{}})", false},
      {R"({"arrayValue":{"values":[]}})", false},
      {R"({"mapValue":{}})", false},
      {R"({"mapValue":{"fields":{"a":{"stringValue":"1"},"a":{"stringValue":"2"}}}})", false},
      {R"({"stringValue":"x","booleanValue":true})", false},
      // invalid: the slow path explains
      {R"({"stringValue":3})", false},
      {R"({"timestampValue":"yesterday"})", false},
      {R"({"arrayValue":{"values":[{"arrayValue":{"values":[{"nullValue":null}]}}]}})", false},
      {R"({"mapValue":{"fields":{"":{"nullValue":null}}}})", false},
      {R"({"unknownValue":1})", false},
  };
  for (const auto& c : cases) {
    const auto fast = fast_text(c.value);
    EXPECT_EQ(fast.has_value(), c.fast) << c.value;
    if (fast) {
      EXPECT_EQ(*fast, slow_text(c.value)) << c.value;
    }
  }
}

// Typed values as clients might send them, drawn from a fixed seed: the
// spellings clients send day to day, the other spellings the protocol
// allows, and mistakes.
class ValueMaker {
 public:
  explicit ValueMaker(uint32_t seed) : random_(seed) {}

  std::string value(int depth = 0) {
    switch (below(depth < 3 ? 16 : 12)) {
      case 0:
        return R"({"stringValue":)" + string() + "}";
      case 1:
        return R"({"integerValue":")" + integer() + R"("})";
      case 2:
        return R"({"booleanValue":)" + std::string(below(2) ? "true" : "false") + "}";
      case 3:
        return R"({"nullValue":null})";
      case 4:
        return R"({"timestampValue":")" + timestamp() + R"("})";
      case 5:
        return R"({"doubleValue":)" + pick({"1.5", "-0.0", "0", "1e300", "-2.25", "3"}) + "}";
      case 6:
        return R"({"integerValue":)" + pick({"42", "-7", "0", "1.5", "\"007\"", "\"+1\"", "\"\""}) + "}";
      case 7:
        return R"({"nullValue":)" + pick({"\"NULL_VALUE\"", "0", "\"null\""}) + "}";
      case 8:
        return pick({R"({"bytesValue":"aGk="})", R"({"referenceValue":"projects/p/databases/(default)/documents/a/b"})",
                     R"({"geoPointValue":{"latitude":1,"longitude":2}})", R"({"unknownValue":1})",
                     R"({"stringValue":3})", R"({"stringValue":"a","booleanValue":true})", R"({})"});
      case 9:
        return R"({"timestampValue":)" +
               pick({"\"yesterday\"", "\"2025-13-01T00:00:00Z\"", "12", "\"2025-03-04T10:00:00.1234567891Z\""}) + "}";
      case 10:
        return pick({R"({"arrayValue":{}})", R"({"arrayValue":{"values":[]}})", R"({"mapValue":{}})",
                     R"({"mapValue":{"fields":{}}})"});
      case 11:
        return R"({"stringValue":)" + string() + "}";
      case 12:
      case 13: {
        std::string out = R"({"arrayValue":{"values":[)";
        for (int i = 0, n = below(4); i < n; ++i) out += (i ? "," : "") + value(depth + 1);
        return out + "]}}";
      }
      default: {
        std::string out = R"({"mapValue":{"fields":{)";
        for (int i = 0, n = below(4); i < n; ++i)
          out += std::string(i ? "," : "") + pick({"\"a\"", "\"b\"", "\"Z\"", "\"pid\"", "\"a\"", "\"\"", "\"é\""}) +
                 ":" + value(depth + 1);
        return out + "}}}";
      }
    }
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string pick(std::initializer_list<const char*> choices) { return *(choices.begin() + below(choices.size())); }
  std::string string() {
    std::string out = "\"";
    for (int i = 0, n = below(12); i < n; ++i)
      out += pick({"a", "Z", " ", "\\\"", "\\\\", "\\n", "\\u0001", "\\u00e9", "é", "/", "\\/", "\\ud83d\\ude00",
                   "--type=gpu"});
    return out + "\"";
  }
  std::string integer() {
    return pick({"0", "-1", "42", "9223372036854775807", "-9223372036854775808", "9223372036854775808", "1234567"});
  }
  std::string timestamp() {
    return pick({"2025-03-04T10:00:00Z", "2025-03-04T10:00:00.5Z", "2025-03-04T10:00:00.123456789Z",
                 "2025-03-04T11:00:00.120+01:00", "2025-03-04t10:00:00z", "1970-01-01T00:00:00Z"});
  }
  std::mt19937 random_;
};

// The fast reading takes a value only when the tree reading stores the
// very same text, and leaves every value the tree reading refuses, so
// errors always come from the one reading that explains them.
TEST(CanonicalText, FastAndTreeReadingsAgreeOnGeneratedValues) {
  ValueMaker maker(20250304);
  int fast_taken = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string value = maker.value();
    const auto fast = fast_text(value);
    const auto tree = normalize_fields(Json{{"f", Json::parse(value)}});
    if (!tree) {
      ++refused;
      EXPECT_FALSE(fast) << value;
      continue;
    }
    if (fast) {
      ++fast_taken;
      EXPECT_EQ(*fast, dump_json(tree.value()["f"])) << value;
    }
  }
  // Both kinds of value were drawn in numbers.
  EXPECT_GT(fast_taken, 1000);
  EXPECT_GT(refused, 500);
}

TEST(CanonicalText, StopsAtTheDepthNormalizingAllows) {
  auto nested = [](int depth) {
    std::string v = R"({"nullValue":null})";
    for (int i = 0; i < depth; ++i) v = R"({"mapValue":{"fields":{"m":)" + v + "}}}";
    return v;
  };
  const auto as_field = [](const std::string& value) { return Json{{"f", Json::parse(value)}}; };
  EXPECT_TRUE(normalize_fields(as_field(nested(19))));
  EXPECT_TRUE(fast_text(nested(19)));
  EXPECT_FALSE(normalize_fields(as_field(nested(20))));
  EXPECT_FALSE(fast_text(nested(20)));
}

// The outline gives each element's members as their canonical texts.
TEST(StoredFieldOutline, ListsEachElementsMembersAsText) {
  const Json entry = Json::parse(
      R"({"mapValue":{"fields":{"userId":{"stringValue":"u \"1\""},"a\"b":{"nullValue":null},)"
      R"("processes":{"arrayValue":{"values":[{"mapValue":{"fields":{"name":{"stringValue":"]}\\"}}}}]}}}}})");
  const Json value = {{"arrayValue",
                       {{"values",
                         {entry, Json::parse(R"({"stringValue":"x,y"})"), Json::parse(R"({"mapValue":{}})"),
                          Json::parse(R"({"doubleValue":1.5})")}}}}};
  const StoredField from_tree(value), from_text(dump_json(value));
  for (const StoredField* field : {&from_tree, &from_text}) {
    const auto& outline = field->outline();
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_TRUE(outline[0].is_map);
    ASSERT_EQ(outline[0].members.size(), 3u);
    EXPECT_EQ(outline[0].members[0].first, "a\"b");
    for (const auto& [name, text] : outline[0].members)
      EXPECT_EQ(text, dump_json(entry["mapValue"]["fields"][name])) << name;
    EXPECT_FALSE(outline[1].is_map);
    EXPECT_EQ(outline[1].member("stringValue"), R"("x,y")");
    EXPECT_TRUE(outline[2].is_map);
    EXPECT_TRUE(outline[2].members.empty());
    EXPECT_EQ(outline[3].member("doubleValue"), "1.5");
    EXPECT_EQ(outline[0].member("absent"), "");
  }
  EXPECT_TRUE(StoredField(Json::parse(R"({"arrayValue":{}})")).outline().empty());
  EXPECT_TRUE(StoredField(Json::parse(R"({"stringValue":"[1]"})")).outline().empty());
}

// Canonical texts differ for equal values only in doubles.
TEST(CanonicalText, EqualValuesAreTheSameTextButForDoubles) {
  EXPECT_TRUE(same_canonical_text(R"({"stringValue":"a"})", R"({"stringValue":"a"})"));
  EXPECT_FALSE(same_canonical_text(R"({"stringValue":"a"})", R"({"stringValue":"b"})"));
  EXPECT_TRUE(same_canonical_text(R"({"doubleValue":-0.0})", R"({"doubleValue":0.0})"));
  EXPECT_FALSE(same_canonical_text(R"({"doubleValue":1.5})", R"({"doubleValue":2.5})"));
  EXPECT_FALSE(same_canonical_text(R"({"doubleValue":0.0})", R"({"integerValue":"0"})"));
}

}  // namespace
}  // namespace tavrel::cloud::store
