#include "model/list_stream.h"

#include <gtest/gtest.h>

#include "model/record.h"
#include "model/records.h"
#include "model/records_json.h"

namespace kf::model {
namespace {

struct Decoded {
  std::vector<std::string> items;  // each element as compact JSON
  std::string error;
};

template <class T>
std::string Compact(const T& v) {
  if constexpr (Record<T>) return Marshal(v);
  else return ToJson(v).dump();
}

// The text fed in pieces of `chunk` bytes (0: all at once).
template <class T>
Decoded Streamed(std::string_view text, std::size_t chunk) {
  Decoded d;
  ListStream<T> stream([&](T&& item) { d.items.push_back(Compact(item)); });
  std::size_t step = chunk ? chunk : std::max<std::size_t>(text.size(), 1);
  for (std::size_t i = 0; i < text.size(); i += step) stream.Feed(text.substr(i, step));
  d.error = stream.Finish().error().message;
  return d;
}

template <class T>
Decoded Whole(std::string_view text) {
  Decoded d;
  std::vector<T> all;
  d.error = DecodeJSONValue(text, all, false).error().message;
  for (const auto& item : all) d.items.push_back(Compact(item));
  return d;
}

// Whatever the pieces, streaming says what decoding the whole text says: the same
// elements when it succeeds or finds a mismatch, the same error text (offsets too).
template <class T>
void ExpectSameAsWhole(const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    Decoded whole = Whole<T>(text);
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
      SCOPED_TRACE("text " + text + ", pieces of " + std::to_string(chunk));
      Decoded streamed = Streamed<T>(text, chunk);
      EXPECT_EQ(streamed.error, whole.error);
      if (whole.error.empty() || whole.error.rfind("json: cannot unmarshal", 0) == 0) {
        EXPECT_EQ(streamed.items, whole.items);
      }
    }
  }
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ListStream, ScalarListsReadAsAWholeDecodeReadsThem) {
  ExpectSameAsWhole<std::int64_t>({
      "[]",
      " [ ] ",
      "[1,2,3]",
      "[ -1 , 20 ,300 ]",
      "[1e2]",
      "[1,\"x\",3]",
      "[1.5]",
      "[99999999999999999999]",
      "[1 2]",
      "[1,]",
      "[,1]",
      "[",
      "[1",
      "[1,",
      "[tru]",
      "[true]",
      "[12a]",
      "[12}",
      "[12\"x\"]",
      "[-]",
      "[+1]",
      "[.5]",
      "[}",
      "[:",
      "[1] trailing words",
      "[1]]",
      "",
      "   ",
      "null",
      "{\"a\":1}",
      "\"text\"",
      "7",
      "x",
  });
  ExpectSameAsWhole<std::string>({
      R"(["a","b"])",
      R"(["a\"]b", "c,d", "\u00e9"])",
      R"(["a)",
      R"(["a\)",
      R"(["\x"])",
      "[\"a\x01\"]",
      R"(["a" "b"])",
      R"([1, "b"])",
  });
}

TEST(ListStream, RecordListsKeepTheDecodingRules) {
  ExpectSameAsWhole<Cluster>({
      R"([{"id":"a","name":"one","workerCount":2},{"ID":"b","NAME":"two","extra":{"x":[1,"]"]}}])",
      // quotes, backslashes and brackets escaped inside the strings of an element
      R"([{"id":"a"},{\","name":"x\"]"},{"id":"\\","name":"}{[]"}])",
      // an exact key wins over one matched without regard to case, in either order
      R"([{"Name":"folded","name":"exact"},{"name":"exact","NAME":"folded"}])",
      // first mismatch reported, the other keys and elements still read
      R"([{"id":"a","workerCount":"many"},{"id":"b","isPaid":"yes"},{"id":"c"}])",
      R"([{"id":"a","workerCount":1e400}])",
      R"([{"id":"a"}, 5, {"id":"c"}])",
      R"([{"id":"a"},{"id":"b"}x])",
      R"([{"id":"a"},{"id":"b",}])",
      R"([{"id":"a"},{"id" "b"}])",
      R"([{"id":"a"},{"id":"b"])",
      R"([{"id":"a"},{"id":"b")",
      R"([{"id":"a","addons":[{"name":"x","enabled":true}]}])",
  });
}

TEST(ListStream, NestingLimitIsTheWholeDocumentsLimit) {
  // the list itself is the first level: an element may nest one level less
  std::string fits = "[" + Nested(kMaxJsonDepth - 1) + "]";
  std::string deeper = "[" + Nested(kMaxJsonDepth) + "]";
  ExpectSameAsWhole<nlohmann::json>({fits, deeper});
  EXPECT_NE(Streamed<nlohmann::json>(deeper, 64).error.find("exceeded max depth"), std::string::npos);
}

TEST(ListStream, ElementsArriveBeforeTheListEnds) {
  std::vector<std::string> seen;
  ListStream<std::int64_t> stream([&](std::int64_t&& v) { seen.push_back(std::to_string(v)); });
  stream.Feed("[1,2");
  EXPECT_EQ(seen, (std::vector<std::string>{"1"}));  // 2 may go on
  stream.Feed(",3,");
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
  stream.Feed("4]");
  EXPECT_TRUE(stream.Finish().ok());
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace kf::model
