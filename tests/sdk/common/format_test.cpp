/*
 * Pins down the strings Format returns for its printf-like verbs, widths and precisions. A call
 * whose arguments or numbers do not fit its format still returns text, with the mistake shown in a
 * "%!" mark.
 */
#include "sdk/common/format.h"

#include <gtest/gtest.h>

namespace kf {
namespace {

TEST(Format, Verbs) {
  EXPECT_EQ(Format("Creating cluster %s in %d zones", "c1", 3), "Creating cluster c1 in 3 zones");
  EXPECT_EQ(Format("%v|%v|%v|%v", "t", 7, true, 1.5), "t|7|true|1.5");
  EXPECT_EQ(Format("%q", "a\"b\n"), "\"a\\\"b\\n\"");
  EXPECT_EQ(Format("%t", false), "false");
  EXPECT_EQ(Format("%#v", "x"), "\"x\"");
  EXPECT_EQ(Format("%v", std::vector<std::string>{"w1", "w2"}), "[w1 w2]");
  EXPECT_EQ(Format("%.0f ms", 12.7), "13 ms");
  EXPECT_EQ(Format("100%%"), "100%");
}

// A missing argument leaves a mark in its place, a wrong type shows the type and value, and an
// unused argument is appended at the end.
TEST(Format, ArgumentMismatchesAreVisibleNotFatal) {
  EXPECT_EQ(Format("%s %s", "a"), "a %!s(MISSING)");
  EXPECT_EQ(Format("%d", "a"), "%!d(string=a)");
  EXPECT_EQ(Format("x", 1), "x%!(EXTRA int=1)");
}

TEST(Format, PercentInArgumentIsNotReinterpreted) { EXPECT_EQ(Format("%s", "50% done %d"), "50% done %d"); }

TEST(Format, WidthAndPrecision) {
  struct Case {
    std::string got;
    const char* want;
  };
  // Width and precision of text count characters, not bytes: the two-byte character under %3s gets
  // two spaces. With zero padding the sign is part of the width, hence "-0042".
  const Case cases[] = {
      {Format("[%5d]", 42), "[   42]"},
      {Format("[%-5d]", 42), "[42   ]"},
      {Format("[%05d]", -42), "[-0042]"},
      {Format("[%4s]", "ab"), "[  ab]"},
      {Format("[%-4s]|", "ab"), "[ab  ]|"},
      {Format("[%2s]", "abcd"), "[abcd]"},
      {Format("[%.2s]", "\xC3\xA9t\xC3\xA9"), "[\xC3\xA9t]"},
      {Format("[%3s]", "\xC3\xA9"), "[  \xC3\xA9]"},
      {Format("[%.3d]", 7), "[007]"},
      {Format("[%8.3f]", 3.14159), "[   3.142]"},
      {Format("[%6v]", true), "[  true]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Widths and precisions used to be read into an int without a bound.
TEST(Format, TooLargeWidthOrPrecisionIsVisibleNotFatal) {
  struct Case {
    std::string got;
    const char* want;
  };
  // A number over the limit is dropped and the value formatted as if it had not been given, so %f
  // falls back to six decimals. 10001 is the first width refused.
  const Case cases[] = {
      {Format("%99999999999d", 5), "%!(BADWIDTH)5"},
      {Format("%.99999999999f", 1.5), "%!(BADPREC)1.500000"},
      {Format("%.99999999999999999999999d|", 5), "%!(BADPREC)5|"},
      {Format("%-99999999999999999999s|", "x"), "%!(BADWIDTH)x|"},
      {Format("%10001s", "x"), "%!(BADWIDTH)x"},
      {Format("%99999999999"), "%!(NOVERB)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // the largest accepted width and precision are honoured
  EXPECT_EQ(Format("%10000s", "x").size(), 10000u);
  // One digit, the point and 10000 decimals.
  EXPECT_EQ(Format("%.10000f", 1.0).size(), 10002u);
  // 1e300 has 301 digits before the point, so the precision alone does not bound the length of the
  // result.
  EXPECT_EQ(Format("%.10000f", 1e300).size(), 301u + 1u + 10000u);
}

}  // namespace
}  // namespace kf
