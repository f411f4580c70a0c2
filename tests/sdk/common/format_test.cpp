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

TEST(Format, ArgumentMismatchesAreVisibleNotFatal) {
  EXPECT_EQ(Format("%s %s", "a"), "a %!s(MISSING)");
  EXPECT_EQ(Format("%d", "a"), "%!d(string=a)");
  EXPECT_EQ(Format("x", 1), "x%!(EXTRA int=1)");
}

TEST(Format, PercentInArgumentIsNotReinterpreted) {
  EXPECT_EQ(Format("%s", "50% done %d"), "50% done %d");
}

}  // namespace
}  // namespace kf
