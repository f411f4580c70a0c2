/*
 * Checks the JSON reader at three levels: single strings and numbers, whole trees through
 * ParseJSON, and records filled straight from text through DecodeJSON. Malformed text or excessive
 * nesting fails the call and leaves the record alone, whereas a value of the wrong type is
 * reported and the remaining keys are still read. Most checks compare the error message, where an
 * empty one means success.
 */
#include "model/json_reader.h"

#include <gtest/gtest.h>

#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"

namespace kf::model {
namespace {

// All openings come first, then all closings: Nested(2) is [[]], so the depth equals the number of
// openings.
std::string Nested(int depth, std::string_view open = "[", std::string_view close = "]") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonReader, ParsesValidAndRejectsInvalidText) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {R"({"a":[1,-2.5e3,true,false,null,"x"],"b":{}})", true},
      {" [ ] ", true},
      {"0", true},
      {"", false},
      {"{", false},
      {"[1,]", false},
      {"[,1]", false},
      {R"({"a":1,})", false},
      {R"({"a" 1})", false},
      {"[1}", false},
      {"{]", false},
      {"01", false},
      {"1.", false},
      {"-", false},
      {"tru", false},
      {"nul", false},
      {"[1] x", false},
      {"\"a\x01\"", false},
      {R"("\x")", false},
      {R"("\u12")", false},
      {"'a'", false},
  };
  for (const auto& c : cases) {
    auto parsed = ParseJSON(c.text);
    EXPECT_EQ(parsed.ok(), c.ok) << c.text;
    // The message is read only on the failing rows; each must carry the words "parse error",
    // whatever else it says.
    if (!c.ok) {
      EXPECT_NE(parsed.error().message.find("parse error"), std::string::npos) << parsed.error().message;
    }
  }
}

TEST(JsonReader, ReadsStringEscapesAndRepairsInvalidText) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u00e9\u4e2d")", "\xc3\xa9\xe4\xb8\xad"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\ud83dx")", "\xef\xbf\xbdx"},
      {R"("\ude00\u0041")",
       "\xef\xbf\xbd"
       "A"},
      {"\"bad\xff\"", "bad\xef\xbf\xbd"},
      {"\"caf\xc3\xa9\"", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    JsonReader r(c.text);
    std::string s;
    ASSERT_TRUE(r.ReadString(s)) << c.text << ": " << r.error();
    EXPECT_EQ(s, c.want) << c.text;
  }
}

TEST(JsonReader, NestingIsBoundedBeforeAnythingRecurses) {
  // Exactly kMaxJsonDepth levels are still accepted; the next parse adds one and has to fail.
  auto deepest = ParseJSON(Nested(kMaxJsonDepth));
  EXPECT_TRUE(deepest) << deepest.error().message;
  auto tooDeep = ParseJSON(Nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(tooDeep);
  EXPECT_NE(tooDeep.error().message.find("exceeded max depth"), std::string::npos) << tooDeep.error().message;

  // Far deeper than any stack: every reader path stops at the limit.
  std::string hostile = Nested(200000);
  EXPECT_FALSE(ParseJSON(hostile));
  Clusters clusters;
  EXPECT_NE(DecodeJSON(hostile, clusters).error().message.find("exceeded max depth"), std::string::npos);
  Json any;
  EXPECT_NE(DecodeJSON(hostile, any).error().message.find("exceeded max depth"), std::string::npos);
  Cluster c;
  // The good name stands before the deep part, so the empty Name checked below shows that nothing
  // is stored before the text as a whole is found valid. The innermost object lacks a value, but
  // the depth limit must be reported before the reader gets that far.
  std::string unknownKey = R"({"name":"c","extra":)" + Nested(200000, "{\"a\":", "}") + "}";
  EXPECT_NE(DecodeJSON(unknownKey, c).error().message.find("exceeded max depth"), std::string::npos);
  EXPECT_EQ(c.Name, "") << "invalid text leaves the record as it was";
}

TEST(JsonReader, NumbersOutOfRangeAreTypeMismatches) {
  Cluster c;
  // An out-of-range number is quoted in the message as it was written, and it does not stop the
  // decoding: name and isPaid follow it and must still arrive.
  EXPECT_EQ(DecodeJSON(R"({"workerCount":1e400,"name":"c1","isPaid":true})", c).error().message,
            "json: cannot unmarshal number 1e400 into field Cluster.workerCount of type int");
  EXPECT_EQ(c.Name, "c1");
  EXPECT_TRUE(c.IsPaid) << "the keys after the mismatch are read";

  struct IntCase {
    std::string number;
    bool fits;
    std::int64_t want;
  };
  // The bounds are those of a signed 64-bit integer. 1.0 and 1e2 are whole in value but refused,
  // since a fraction or exponent in the text rules out an integer field.
  const IntCase ints[] = {
      {"9223372036854775807", true, 9223372036854775807},
      {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", false, 0},
      {"1.0", false, 0},
      {"1e2", false, 0},
      {"-0", true, 0},
  };
  for (const auto& k : ints) {
    Cluster w;
    // error() is read without asking ok() first: on success its message is empty, and the next
    // check relies on that.
    std::string err = DecodeJSON(R"({"workerCount":)" + k.number + "}", w).error().message;
    EXPECT_EQ(err.empty(), k.fits) << k.number << ": " << err;
    if (!k.fits) {
      EXPECT_NE(err.find("number " + k.number), std::string::npos) << err;
    }
    // A refused number leaves the field at its initial 0, the value those rows expect.
    EXPECT_EQ(w.WorkerCount, k.want) << k.number;
  }

  struct FloatCase {
    std::string number;
    bool ok;
    double want;
  };
  // Overflow is a failure but underflow is not: 1e-400 quietly becomes 0. A zero mantissa stays 0
  // however large the exponent, so 0.0000e999999999999 must not count as overflow.
  const FloatCase floats[] = {
      {"1e400", false, 0}, {"-1e400", false, 0},   {"1e-400", true, 0}, {"0.0000e999999999999", true, 0},
      {"2.5", true, 2.5},  {"1e308", true, 1e308},
  };
  for (const auto& f : floats) {
    // No row expects -1, so a call that reports success without setting d is caught.
    double d = -1;
    EXPECT_EQ(NumberToDouble(f.number, d), f.ok) << f.number;
    if (f.ok) {
      EXPECT_EQ(d, f.want) << f.number;
    }
  }

  // In a tree the number becomes null and is reported; the caller chooses whether that fails the parse.
  auto parsed = ParseJSON(R"({"a":1e400,"b":2,"c":18446744073709551615})");
  ASSERT_TRUE(parsed) << parsed.error().message;
  // Two outcomes are kept apart: parsed itself tells whether the text is valid JSON, numbers
  // whether each number fitted.
  EXPECT_FALSE(parsed->numbers);
  EXPECT_NE(parsed->numbers.error().message.find("1e400"), std::string::npos) << parsed->numbers.error().message;
  const nlohmann::json& j = parsed->tree;
  EXPECT_TRUE(j["a"].is_null());
  EXPECT_EQ(j["b"], 2);
  // This is 2^64 - 1, beyond the signed range, so the tree has to hold it as unsigned.
  EXPECT_EQ(j["c"].get<std::uint64_t>(), 18446744073709551615u);
  auto inRange = ParseJSON(R"({"b":2})");
  ASSERT_TRUE(inRange) << inRange.error().message;
  EXPECT_TRUE(inRange->numbers) << "numbers that fit report nothing";
}

TEST(JsonReader, DecodingFromTextKeepsTheTreeRules) {
  // exact keys win whatever their place; letter case matters only when no exact key exists
  Addon a;
  // The exact key stands between two folded ones, so neither "first wins" nor "last wins" would
  // give the right name.
  EXPECT_EQ(DecodeJSON(R"({"NAME":"folded","name":"exact","Name":"again"})", a).error().message, "");
  EXPECT_EQ(a.Name, "exact");

  // unknown keys of any shape are skipped; null empties lists and leaves plain values
  Cluster c;
  // Values set beforehand tell a field that was left alone from one that was reset.
  c.Name = "kept";
  c.Addons = {{"old", true}};
  EXPECT_EQ(DecodeJSON(R"({"x":{"y":[1,{"z":null}],"w":"s"},"name":null,"addons":null,"id":"i"})", c).error().message,
            "");
  EXPECT_EQ(c.Name, "kept");
  EXPECT_TRUE(c.Addons.empty());
  EXPECT_EQ(c.ID, "i");

  // the first mismatch is reported, also inside lists, and the rest is read
  Clusters list;
  // Only the first mismatch is reported, so the text in workerCount goes unmentioned. A number
  // offered to a string field is named by kind alone, without the digits that an out-of-range
  // number brings along.
  EXPECT_EQ(DecodeJSON(R"([{"name":"a"},{"name":5,"workerCount":"x"},{"name":"c"}])", list).error().message,
            "json: cannot unmarshal number into field Cluster.name of type string");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].Name, "c");

  // a long list crosses the blocks it is read in
  std::string many = "[";
  for (int i = 0; i < 1000; ++i) many += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(i) + "\"}";
  many += "]";
  // list still holds the three clusters from above; the count of 1000 shows that decoding replaces
  // them instead of appending.
  ASSERT_EQ(DecodeJSON(many, list).error().message, "");
  ASSERT_EQ(list.size(), 1000u);
  EXPECT_EQ(list[0].ID, "0");
  EXPECT_EQ(list[256].ID, "256");
  EXPECT_EQ(list[999].ID, "999");

  // members typed as JSON values keep the document's order and numbers
  Json any;
  // 2^64 - 1 would be rounded if it passed through a double, and sorted keys would put a before b;
  // the text written back shows that neither happens.
  EXPECT_EQ(DecodeJSON(R"({"b":1,"a":[2.5,18446744073709551615,-3]})", any).error().message, "");
  EXPECT_EQ(EncodeJSON(any), R"({"b":1,"a":[2.5,18446744073709551615,-3]})");

  // only the first document counts when asked, trailing text otherwise fails
  Addon first;
  // The last argument false ends the reading after the first value, so the second object is
  // ignored.
  EXPECT_EQ(DecodeJSONValue(R"({"name":"one"} {"name":"two"})", first, false).error().message, "");
  EXPECT_EQ(first.Name, "one");
  EXPECT_NE(DecodeJSON(R"({"name":"one"} x)", first).error().message, "");
}

}  // namespace
}  // namespace kf::model
