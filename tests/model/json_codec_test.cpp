/*
 * Checks the JSON writer's exact output: string escapes, the compact and indented layouts, and
 * number formatting. The expected texts are byte for byte, so a change in spacing, key order or
 * escape style fails here.
 */
#include "model/json_codec.h"

#include <gtest/gtest.h>

namespace kf::model {
namespace {

TEST(JsonCodec, EscapesLikeThePlatformWriter) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"<cluster name or id>", R"("\u003ccluster name or id\u003e")"},
      {"a & b", R"("a \u0026 b")"},
      {"line\nnext\ttab\"q\\", R"("line\nnext\ttab\"q\\")"},
      {std::string("\x01", 1), R"("\u0001")"},
      {"\xe2\x80\xa8|\xe2\x80\xa9", R"("\u2028|\u2029")"},
      {"caf\xc3\xa9 \xe4\xb8\xad", "\"caf\xc3\xa9 \xe4\xb8\xad\""},
      {"bad\xff", R"("bad\ufffd")"},
      {"", R"("")"},
      {" ~\x7f\x1f", "\" ~\x7f\\u001f\""},  // the edges of the plain ASCII runs
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJSONString(out, c.in);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

TEST(JsonCodec, CompactAndIndentedForms) {
  Json v = Json::object();
  // b goes in before a and is written first, so the object keeps insertion order.
  v["b"] = 1;
  v["a"] = Json::array();
  v["c"] = Json::array({Json::object(), "x"});
  EXPECT_EQ(EncodeJSON(v), R"({"b":1,"a":[],"c":[{},"x"]})");
  EXPECT_EQ(EncodeJSONIndent(v, "", "    "),
            "{\n    \"b\": 1,\n    \"a\": [],\n    \"c\": [\n        {},\n        \"x\"\n    ]\n}");
}

TEST(JsonCodec, FloatsUseShortestDecimal) {
  EXPECT_EQ(FormatJSONFloat(1.5), "1.5");
  EXPECT_EQ(FormatJSONFloat(100), "100");
  EXPECT_EQ(FormatJSONFloat(0.1), "0.1");
  // 1e21 takes an exponent, while 123456789012345680000, just below it, is written out.
  EXPECT_EQ(FormatJSONFloat(1e21), "1e+21");
  EXPECT_EQ(FormatJSONFloat(1e-7), "1e-7");
  EXPECT_EQ(FormatJSONFloat(123456789012345680000.0), "123456789012345680000");
}

}  // namespace
}  // namespace kf::model
