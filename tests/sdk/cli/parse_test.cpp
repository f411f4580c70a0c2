/*
 * Checks ParseFlags against one shared flag list: where values and positionals end up, the exact
 * text of its errors, and the mode that stops at the first positional. The result is tested with
 * ok() before its args or values are read.
 */
#include <gtest/gtest.h>

#include "sdk/cli/cli.h"

namespace kf::cli {
namespace {

// "namespace, n" gives one flag two names; a value set through either is expected under both.
const std::vector<Flag> kFlags = {BoolFlag("json", ""), StringFlag("namespace, n", ""), IntFlag("port", "")};

TEST(ParseFlags, ValuesUnderEveryNameAndPositionalsInOrder) {
  // 0x10 is read as a number and stored in decimal, so port becomes "16". The second --json stands
  // after "--" and therefore stays a positional.
  auto parsed = ParseFlags(kFlags, {"a", "-n", "web", "--json", "b", "--port=0x10", "--", "--json"});
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->args, (std::vector<std::string>{"a", "b", "--json"}));
  EXPECT_EQ(parsed->values,
            (std::map<std::string, std::string>{{"json", "true"}, {"namespace", "web"}, {"n", "web"}, {"port", "16"}}));
}

TEST(ParseFlags, FlagErrorsAreTheParsersText) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"---json"}, "bad flag syntax: ---json"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--yaml"}, "flag provided but not defined: -yaml"},
      {{"--json=maybe"}, "invalid boolean value \"maybe\" for -json: parse error"},
      {{"a", "-n"}, "flag needs an argument: -n"},
      {{"--port", "eighty"}, "invalid value \"eighty\" for flag -port: parse error"},
  };
  // Messages name the flag with one dash however it was typed; only the syntax error quotes the
  // argument unchanged.
  for (const auto& [args, want] : cases) {
    auto parsed = ParseFlags(kFlags, args);
    ASSERT_FALSE(parsed.ok()) << want;
    EXPECT_EQ(parsed.error().message, want);
  }
}

TEST(ParseFlags, StoppingAtThePositionalLeavesTheRestUnread) {
  // --yaml is not in kFlags and would be an error, as above, if parsing went on past "clusters".
  auto parsed = ParseFlags(kFlags, {"--json", "clusters", "--yaml"}, true);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->args, (std::vector<std::string>{"clusters", "--yaml"}));
}

}  // namespace
}  // namespace kf::cli
