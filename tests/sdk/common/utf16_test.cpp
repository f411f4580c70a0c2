#include "sdk/common/utf16.h"

#include <gtest/gtest.h>

namespace kf {
namespace {

// Paths and variables with letters of every UTF-8 length survive the round trip.
TEST(Utf16, RoundTripsEveryEncodedLength) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"C:\\Users\\kf", u"C:\\Users\\kf"},
      {"C:\\Users\\J\xC3\xBCrgen", u"C:\\Users\\J\u00FCrgen"},               // two bytes
      {"\xE7\x94\xA8\xE6\x88\xB7", u"\u7528\u6237"},                         // three bytes
      {"\xF0\x9F\x98\x80.json", std::u16string{0xD83D, 0xDE00} + u".json"},  // four bytes, surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string want;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                                      // not a lead byte
      {"\xC3", u"\uFFFD"},                                // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},                 // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.want);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800}), "a\xEF\xBF\xBD");  // lone high surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00, u'b'}),
            "\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace kf
