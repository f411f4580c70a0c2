/*
 * Checks that arguments reach a child process unchanged. The first test compares the command line
 * text that WindowsCommandLine builds and runs on every platform; on Windows a second test sends
 * difficult values through RunChild to a real child and compares what it received.
 */
#include "plugin/commands/child_process.h"

#include <gtest/gtest.h>

namespace kf::plugin::commands {
namespace {

TEST(WindowsCommandLine, QuotesByTheRuntimeSplittingRules) {
  struct Case {
    std::vector<std::string> args;
    const char* want;
  };
  // Backslashes are doubled only in front of a quote. Two before an inner quote become five, four
  // for themselves and one to escape the quote, while the two in a\\b c stay as they are. A
  // closing quote counts too, so a final backslash is doubled once the argument needs quoting.
  const Case cases[] = {
      {{"service-keys", "plain"}, "cir service-keys plain"},
      {{""}, "cir \"\""},
      {{"two words"}, "cir \"two words\""},
      {{"quote\"inside"}, "cir \"quote\\\"inside\""},
      {{"trailing\\"}, "cir trailing\\"},  // no quote follows: the backslash stays single
      {{"trailing space\\"}, "cir \"trailing space\\\\\""},
      {{"back\\\\\"slashes"}, "cir \"back\\\\\\\\\\\"slashes\""},
      {{"a\\\\b c"}, "cir \"a\\\\b c\""},
      {{"\" --force \""}, "cir \"\\\" --force \\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsCommandLine("cir", c.args), c.want) << c.args.front();
  EXPECT_EQ(WindowsCommandLine("C:\\Program Files\\cir.exe", {"a"}), "\"C:\\Program Files\\cir.exe\" a");
}

#ifdef _WIN32
// Values a service key or user could carry, each of which must stay one argument.
const std::vector<std::string>& HostileValues() {
  static const std::vector<std::string> values = {
      "",
      "plain",
      "two words",
      "tab\there",
      "quote\"inside",
      "\"",
      "\\",
      "trailing\\",
      "trailing space\\",
      "C:\\Program Files\\cir\\",
      "back\\\\\"slashes",
      "\\\\server\\share",
      "a\\\\b c",
      "\" --force \"",
      "--json\" \"--region=x",
      "& calc.exe",
      "%PATH%",
      "^\"|<>()",
      "line\nfeed",
      "J\xC3\xBCrgen \xE7\x94\xA8\xE6\x88\xB7",
  };
  return values;
}

// The real split, by a child that prints the argv it received.
TEST(RunChild, EveryHostileValueArrivesAsOneArgument) {
  const auto& values = HostileValues();
  auto out = RunChild(KF_ARGV_ECHO, values);
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(out->status, 0);
  std::vector<std::string> got;
  std::string current;
  // The child ends each argument with a NUL, so the empty first value still gives an entry and a
  // line feed inside a value splits nothing.
  for (char c : out->out) {
    if (c == '\0') {
      got.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  EXPECT_EQ(got, values);
}
#endif

}  // namespace
}  // namespace kf::plugin::commands
