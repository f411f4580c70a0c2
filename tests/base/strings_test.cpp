/*
 * Checks the text helpers for ASCII case, trimming, splitting and joining. Case work touches only
 * the letters A to Z and a to z, trimming takes its set of characters from the function or the
 * caller, and splitting keeps empty pieces so that joining with the same separator restores the
 * text.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

namespace kf {
namespace {

TEST(Case, ASCIIOnlyWhateverTheBytes) {
  EXPECT_EQ(ToLower("Content-TYPE 9_z"), "content-type 9_z");
  EXPECT_EQ(ToUpper("gzip;q=0.5"), "GZIP;Q=0.5");
  // bytes of UTF-8 letters stay as they are
  EXPECT_EQ(ToLower("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");
  // The two bytes are a small e with acute; its capital would end in 0x89.
  EXPECT_EQ(ToUpper("\xC3\xA9"), "\xC3\xA9");
}

TEST(Case, FoldedComparisons) {
  struct Case {
    std::string_view a, b;
    bool equal, prefix;  // EqualFold(a, b), HasPrefixFold(a, b)
  } cases[] = {
      {"HTTPS://x", "https://", false, true},
      {"https", "HTTPS", true, true},
      {"http", "https", false, false},
      {"", "", true, true},
      {"Gzip", "gzip", true, true},
      {"a", "", false, true},
      {"@", "`", false, false},  // neighbours of the letters in ASCII are no letters
  };
  // '@' is 0x40 and '`' is 0x60, the same distance as between 'A' and 'a', so folding by that one
  // bit without a letter check would match them.
  for (const auto& c : cases) {
    EXPECT_EQ(EqualFold(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
    EXPECT_EQ(HasPrefixFold(c.a, c.b), c.prefix) << c.a << " ~ " << c.b;
  }
}

TEST(Trim, EachNameTakesItsOwnSet) {
  const std::string_view text = "\v\t a b \r\n\f";
  EXPECT_EQ(TrimSpace(text), "a b");
  EXPECT_EQ(TrimBlanks(" \t x\n \t"), "x\n");
  // A newline is no blank, so it also shields what stands behind it.
  EXPECT_EQ(TrimBlanks("\nx"), "\nx");
  EXPECT_EQ(TrimLeft(" \tx ", kBlanks), "x ");
  EXPECT_EQ(TrimRight(" x\t ", kBlanks), " x");
  EXPECT_EQ(Trim("--x-y--", "-"), "x-y");
  for (std::string_view blank : {"", " ", "\t\r\n"}) {
    EXPECT_EQ(TrimSpace(blank), "") << "only white space";
    EXPECT_EQ(TrimLeft(blank, kWhitespace), "");
    EXPECT_EQ(TrimRight(blank, kWhitespace), "");
  }
}

TEST(SplitJoin, KeepsEmptyPiecesAndRoundTrips) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(Split("a.b.c", '.'), (V{"a", "b", "c"}));
  // Three separators give four pieces, the last one empty; an empty text likewise gives one empty
  // piece, not an empty list.
  EXPECT_EQ(Split("a..b.", '.'), (V{"a", "", "b", ""}));
  EXPECT_EQ(Split("", '.'), (V{""}));
  EXPECT_EQ(Split("abc", '.'), (V{"abc"}));
  EXPECT_EQ(Join({"a", "", "b"}, ", "), "a, , b");
  EXPECT_EQ(Join({}, ","), "");
  EXPECT_EQ(Join({"only"}, ","), "only");
  auto parts = Split("x,y,,z", ',');
  EXPECT_EQ(Join(std::vector<std::string>(parts.begin(), parts.end()), ","), "x,y,,z");
}

}  // namespace
}  // namespace kf
