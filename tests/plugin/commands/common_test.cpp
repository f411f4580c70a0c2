
/*
 * Checks the helpers that commands share for reading required flags, asking for confirmation,
 * reporting usage errors and writing values. Fixture tests build a cli::Context from a map of flag
 * values and let the helper print to a string stream. Helpers that end the run are called through
 * Failing, which hands back the printed text for comparison. The helpers that need no context are
 * tested without the fixture.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/output.h"
#include "sdk/cli/cli.h"
#include "sdk/common/run_failure.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "support/failure_capture.h"

namespace kf::plugin::commands {
namespace {

// Holds one made-up command with a string, an int and a bool flag, plus the streams its output
// goes to.
class CommonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal::SetColorSupport(false);
    app.name = "cirrane kf";
    // The app and the ui write to the same stream, so help text and the FAILED lines end up in one
    // string in the order they were printed.
    app.out = &out;
    command.name = "logging-config-create";
    command.usage = "cir kf logging-config-create <cluster>";
    command.description = "Create a logging configuration";
    command.flags = {cli::StringFlag("hostname", "The hostname."), cli::IntFlag("port", "The port."),
                     cli::BoolFlag("f", "Force.")};
  }

  // The map stands in for the parsed command line: a flag missing from it counts as not given,
  // which differs from one given with a blank value.
  cli::Context Ctx(std::map<std::string, std::string> values, std::vector<std::string> args = {}) {
    return cli::Context(app, command, std::move(args), std::move(values));
  }

  // Runs `fn`, which must end the run, and returns what it printed.
  template <class F>
  std::string Failing(F fn) {
    return kf::testing::PrintedByFailure(out, fn);
  }

  std::istringstream in;
  std::ostringstream out;
  // Must stay below in and out: members are initialised in declaration order, and ui is built from
  // both streams.
  terminal::TerminalUI ui{in, out};
  cli::App app;
  cli::Command command;
};

TEST_F(CommonTest, FailWithUsagePrintsTheCommandHelp) {
  std::string text = Failing([&] { FailWithUsage(Ctx({}), ui); });
  EXPECT_EQ(text.rfind("FAILED\nIncorrect Usage.\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("logging-config-create - Create a logging configuration"), std::string::npos) << text;
  EXPECT_NE(text.find("--port value"), std::string::npos);
}

// A string given on the command line is trimmed and used, even when nothing is left of it; the
// fallback serves only when the flag is absent. With neither, the run ends.
TEST_F(CommonTest, RequiredValues) {
  EXPECT_EQ(GetRequiredString("hostname", std::nullopt, Ctx({{"hostname", "  syslog.example  "}}), ui),
            "syslog.example");
  EXPECT_EQ(GetRequiredString("hostname", std::nullopt, Ctx({{"hostname", "   "}}), ui), "")
      << "a value of blanks is given, and trims to nothing";
  EXPECT_EQ(GetRequiredString("hostname", std::string("file-value"), Ctx({}), ui), "file-value");
  EXPECT_EQ(Failing([&] { GetRequiredString("hostname", std::nullopt, Ctx({}), ui); }),
            "FAILED\nParameter --hostname is required\n\n");
  out.str("");
  EXPECT_EQ(GetRequiredInt("port", std::nullopt, Ctx({{"port", "514"}}), ui), 514);
  // For ints a 0 counts as not given: with a fallback of 7 the result is 7, and without one the
  // run fails as if the flag were missing.
  EXPECT_EQ(GetRequiredInt("port", 7, Ctx({{"port", "0"}}), ui), 7);
  EXPECT_EQ(Failing([&] {
              GetRequiredInt("port", std::nullopt, Ctx({{"port", "0"}}), ui);
            }),
            "FAILED\nParameter --port is required\n\n");
}

// Returning normally means yes; a no never returns to the caller but ends the run, so code after
// the call needs no check.
TEST_F(CommonTest, ConfirmOperation) {
  ConfirmOperation("Remove the cluster? [c1]", Ctx({{"f", "true"}}), ui);
  EXPECT_EQ(out.str(), "") << "-f asks nothing";
  in.str("y\n");
  ConfirmOperation("Remove the cluster? [c1]", Ctx({}), ui);
  EXPECT_NE(out.str().find("Remove the cluster? [c1] (Y/N)"), std::string::npos) << out.str();
  // str() replaces the text but leaves the stream's state flags, so an end-of-file mark from the
  // earlier read would make the next one fail.
  in.clear();
  in.str("n\n");
  out.str("");
  std::string text = Failing([&] { ConfirmOperation("Remove?", Ctx({}), ui); });
  EXPECT_NE(text.find("FAILED\nOperation cancelled\n"), std::string::npos) << text;
}

// Only a truly empty value becomes "-"; blanks trim to an empty string. Leading tabs and spaces
// go, but a trailing tab stays, as " \tabc\t" giving "abc\t" shows.
TEST(CommonHelpers, DisplayParameter) {
  const std::pair<std::string, std::string> cases[] = {{"", "-"},          {"   ", ""},           {" abc ", "abc"},
                                                       {"\t\tabc", "abc"}, {" \tabc\t", "abc\t"}, {"a b", "a b"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(GetDisplayParameter(in), want) << "[" << in << "]";
}

// One or two dashes before the name match, three or none do not. "-s=true" is no match either,
// because the whole argument is compared.
TEST(CommonHelpers, IsFlagMatchesWholeArgumentsOnly) {
  const std::vector<std::string> args{"clusters", "--export", "-s=true", "--sx", "s"};
  EXPECT_TRUE(IsFlag("export", args));
  EXPECT_FALSE(IsFlag("s", args));
  EXPECT_TRUE(IsFlag("s", {"workers", "c1", "-s"}));
  EXPECT_TRUE(IsFlag("s", {"--s"}));
  EXPECT_FALSE(IsFlag("s", {"---s"}));
  EXPECT_TRUE(StringInSlice("b", {"a", "b"}));
  EXPECT_FALSE(StringInSlice("B", {"a", "b"}));
}

TEST(CommonHelpers, WriteJsonHasNoTrailingNewline) {
  std::istringstream in;
  std::ostringstream out;
  terminal::TerminalUI ui(in, out);
  WriteJSON(model::Clusters{}, ui);
  EXPECT_EQ(out.str(), "[]");
  out.str("");
  WriteJSON(model::UserMessage{"1", "a<b"}, ui);
  EXPECT_EQ(out.str(), "{\n    \"id\": \"1\",\n    \"message\": \"a\\u003cb\"\n}");
}

}  // namespace
}  // namespace kf::plugin::commands
