#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

namespace kf::cli {
namespace {

TEST(Flag, NamesSplitTheDeclaration) {
  // The declaration is split at commas and the spaces around a name are dropped.
  EXPECT_EQ(StringFlag("namespace, n", "").Names(), (std::vector<std::string>{"namespace", "n"}));
  EXPECT_EQ(BoolFlag(" json ", "").Names(), (std::vector<std::string>{"json"}));
  EXPECT_EQ(BoolFlag("a,b", "").Names(), (std::vector<std::string>{"a", "b"}));
}

TEST(Flag, HelpLine) {
  const std::pair<Flag, std::string> cases[] = {
      {StringFlag("namespace, n", "The Kubernetes namespace"), "--namespace value, -n value\tThe Kubernetes namespace"},
      {IntFlag("port", "The port"), "--port value\tThe port (default: 0)"},
      {IntFlag("p", "The port", -7), "-p value\tThe port (default: -7)"},
      {BoolFlag("json", "Format output in JSON"), "--json\tFormat output in JSON"},
      {BoolFlag("s", "Quiet"), "-s\tQuiet"},
      {HelpFlag(), "--help, -h\tshow help"},
  };
  for (const auto& [flag, want] : cases) EXPECT_EQ(flag.HelpLine(), want) << flag.name;
}

TEST(Flag, ParseBoolSpellings) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_EQ(ParseBool(t), true) << t;
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) EXPECT_EQ(ParseBool(f), false) << f;
  for (const char* bad : {"", "yes", "tRUE", "2", " true"}) EXPECT_EQ(ParseBool(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace kf::cli
