#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/common/run_failure.h"

namespace kf::cli {
namespace {

// What the handler of the test command saw.
struct Seen {
  bool ran = false;
  std::string command;
  std::vector<std::string> args;
  bool json = false;
  bool force = false;
  std::string ns;
  std::string nsByAlias;
  std::int64_t port = 0;
  bool nsSet = false;
};

const char* const kPluginTemplate =
    "NAME:\n\t\t{{.Name}} - {{.Description}}{{with .ShortName}}\n\t\tALIAS:\n\t\t   {{.}}{{end}}"
    "\n\n\t\tUSAGE:\n\t\t   {{.Usage}}\n\t\t{{with .Flags}}\n\t\tPARAMETERS:\n\t\t{{range .}}"
    "   {{.}}\n\t\t{{end}}{{end}}\n";

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CommandHelpTemplate();
    CommandHelpTemplate() = kPluginTemplate;
    app_.name = "cirrane kf";
    app_.out = &out_;
    app_.err = &err_;
    Command workers;
    workers.name = "workers";
    workers.usage = "cir kf workers <cluster>";
    workers.description = "List workers";
    workers.category = "kf";
    workers.flags = {StringFlag("namespace, n", "The namespace"), BoolFlag("json", "JSON"), IntFlag("port", "The port"),
                     BoolFlag("f", "Force")};
    workers.action = [this](Context& c) {
      seen_.ran = true;
      seen_.command = c.CommandName();
      seen_.args = c.Args();
      seen_.json = c.Bool("json");
      seen_.force = c.Bool("f");
      seen_.ns = c.String("namespace");
      seen_.nsByAlias = c.String("n");
      seen_.port = c.Int("port");
      seen_.nsSet = c.IsSet("namespace");
    };
    Command clusters;
    clusters.name = "clusters";
    clusters.usage = "cir kf clusters";
    clusters.description = "List clusters";
    clusters.category = "kf";
    clusters.action = [](Context&) { throw RunFailure(""); };
    app_.commands = {workers, clusters};
  }
  void TearDown() override { CommandHelpTemplate() = saved_; }

  void Run(std::vector<std::string> args) {
    args.insert(args.begin(), "kube");
    app_.Run(args);
  }

  App app_;
  std::ostringstream out_;
  std::ostringstream err_;
  Seen seen_;
  std::string saved_;
};

using Args = std::vector<std::string>;

TEST_F(AppTest, FlagsAndPositionalArguments) {
  struct Case {
    Args args;
    Args positional;
    bool json;
    bool force;
    std::string ns;
    std::int64_t port;
  };
  const Case cases[] = {
      {{"workers", "a", "b", "--json"}, {"a", "b"}, true, false, "", 0},
      {{"workers", "-json", "a"}, {"a"}, true, false, "", 0},
      {{"workers", "--json", "a", "-f", "b"}, {"a", "b"}, true, true, "", 0},
      {{"workers", "--json=false", "a"}, {"a"}, false, false, "", 0},
      {{"workers", "--json=T", "-f=0"}, {}, true, false, "", 0},
      {{"workers", "--namespace", "dev", "c1"}, {"c1"}, false, false, "dev", 0},
      {{"workers", "c1", "--namespace=dev"}, {"c1"}, false, false, "dev", 0},
      {{"workers", "-n", "dev", "c1"}, {"c1"}, false, false, "dev", 0},
      {{"workers", "--n=dev"}, {}, false, false, "dev", 0},
      {{"workers", "-n", "a", "--namespace", "b"}, {}, false, false, "b", 0},
      {{"workers", "--namespace", "--json"}, {}, false, false, "--json", 0},
      {{"workers", "--namespace="}, {}, false, false, "", 0},
      {{"workers", "--port", "0x1F"}, {}, false, false, "", 31},
      {{"workers", "--port=-010"}, {}, false, false, "", -8},
      {{"workers", "c1", "--", "--json", "-x"}, {"c1", "--json", "-x"}, false, false, "", 0},
      {{"workers", "-", "c1"}, {"-", "c1"}, false, false, "", 0},
  };
  for (const auto& c : cases) {
    seen_ = Seen{};
    Run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    ASSERT_TRUE(seen_.ran) << label << "\n" << out_.str();
    EXPECT_EQ(seen_.command, "workers") << label;
    EXPECT_EQ(seen_.args, c.positional) << label;
    EXPECT_EQ(seen_.json, c.json) << label;
    EXPECT_EQ(seen_.force, c.force) << label;
    EXPECT_EQ(seen_.ns, c.ns) << label;
    EXPECT_EQ(seen_.nsByAlias, c.ns) << label;
    EXPECT_EQ(seen_.port, c.port) << label;
  }
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(AppTest, IsSetOnlyForGivenFlags) {
  Run({"workers", "c1"});
  EXPECT_FALSE(seen_.nsSet);
  Run({"workers", "-n", ""});
  EXPECT_TRUE(seen_.nsSet);
}

TEST_F(AppTest, FlagErrorsPrintUsageAndSkipTheHandler) {
  const std::pair<Args, std::string> cases[] = {
      {{"workers", "-x"}, "flag provided but not defined: -x"},
      {{"workers", "c1", "--x"}, "flag provided but not defined: -x"},
      {{"workers", "--x=1"}, "flag provided but not defined: -x"},
      {{"workers", "--namespace"}, "flag needs an argument: -namespace"},
      {{"workers", "c1", "--n"}, "flag needs an argument: -n"},
      {{"workers", "--port", "abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"workers", "--port=08"}, "invalid value \"08\" for flag -port: parse error"},
      {{"workers", "--f=maybe"}, "invalid boolean value \"maybe\" for -f: parse error"},
      {{"workers", "---json"}, "bad flag syntax: ---json"},
  };
  for (const auto& [args, message] : cases) {
    out_.str("");
    seen_ = Seen{};
    ASSERT_NO_THROW(Run(args));
    EXPECT_FALSE(seen_.ran) << message;
    const std::string prefix = "Incorrect Usage: " + message + "\n\nNAME:\n    workers - List workers\n";
    EXPECT_EQ(out_.str().substr(0, prefix.size()), prefix);
    EXPECT_NE(out_.str().find("--port value  "), std::string::npos) << out_.str();
  }
  EXPECT_EQ(err_.str(), "");
}

TEST_F(AppTest, CommandHelpIsRenderedThroughTheTabWriter) {
  // Columns: two empty cells of width 2 from the template's tabs, then the
  // names column, as wide as "   --namespace value, -n value" plus two.
  const std::string want =
      "NAME:\n"
      "    workers - List workers\n"
      "\n"
      "    USAGE:\n"
      "       cir kf workers <cluster>\n"
      "    \n"
      "    PARAMETERS:\n"
      "       --namespace value, -n value  The namespace\n"
      "       --json                       JSON\n"
      "       --port value                 The port (default: 0)\n"
      "       -f                           Force\n"
      "       --help, -h                   show help\n"
      "    \n";
  for (const Args& args : {Args{"workers", "-h"}, Args{"workers", "c1", "--help"}, Args{"workers", "-help"},
                           Args{"help", "workers"}, Args{"h", "workers"}}) {
    out_.str("");
    Run(args);
    EXPECT_EQ(out_.str(), want) << ::testing::PrintToString(args);
  }
  EXPECT_FALSE(seen_.ran);
}

TEST_F(AppTest, BuiltInTemplateWhenNoneInstalled) {
  CommandHelpTemplate().clear();
  Run({"clusters", "--help"});
  EXPECT_EQ(out_.str(),
            "NAME:\n"
            "   clusters - List clusters\n"
            "\n"
            "USAGE:\n"
            "   cir kf clusters\n"
            "\n"
            "OPTIONS:\n"
            "   --help, -h  show help\n");
}

TEST_F(AppTest, UnknownCommandOrTopicFailsWithStatusThree) {
  for (const Args& args : {Args{"nope", "--json"}, Args{"help", "nope"}, Args{"h", "nope"}}) {
    err_.str("");
    try {
      Run(args);
      ADD_FAILURE() << "no failure for " << ::testing::PrintToString(args);
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.text(), "3");
    }
    EXPECT_EQ(err_.str(), "No help topic for 'nope'\n");
  }
  EXPECT_EQ(out_.str(), "");
  EXPECT_FALSE(seen_.ran);
}

TEST_F(AppTest, HelpOfTheHelpCommand) {
  CommandHelpTemplate().clear();
  Run({"help", "help"});
  EXPECT_EQ(out_.str().rfind("NAME:\n   help - Shows a list of commands or help for one command\n", 0), 0u)
      << out_.str();
}

TEST_F(AppTest, HandlerFailurePropagates) {
  try {
    Run({"clusters"});
    ADD_FAILURE() << "the handler's failure was swallowed";
  } catch (const RunFailure& f) {
    EXPECT_EQ(f.text(), "");
  }
}

TEST_F(AppTest, Version) {
  for (const Args& args : {Args{"--version"}, Args{"-v"}}) {
    out_.str("");
    Run(args);
    EXPECT_EQ(out_.str(), "cirrane kf version 0.0.0\n");
  }
}

TEST_F(AppTest, GeneralHelp) {
  Command multi;
  multi.name = "worker-add";
  multi.usage = "first: cir kf worker-add a\n       second: cir kf worker-add b";
  multi.category = "kf";
  app_.commands.push_back(multi);
  const std::string want =
      "NAME:\n"
      "   cirrane kf - A new cli application\n"
      "\n"
      "USAGE:\n"
      "   cirrane kf [global options] command [command options] [arguments...]\n"
      "\n"
      "VERSION:\n"
      "   0.0.0\n"
      "\n"
      "COMMANDS:\n"
      "     help, h  Shows a list of commands or help for one command\n"
      "\n"
      "   kf:\n"
      "     workers     cir kf workers <cluster>\n"
      "     clusters    cir kf clusters\n"
      "     worker-add  first: cir kf worker-add a\n"
      "                 second: cir kf worker-add b\n"
      "\n"
      "GLOBAL OPTIONS:\n"
      "   --help, -h     show help\n"
      "   --version, -v  print the version\n";
  for (const Args& args : {Args{}, Args{"help"}, Args{"h"}, Args{"--help"}, Args{"-h"}}) {
    out_.str("");
    Run(args);
    EXPECT_EQ(out_.str(), want) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(err_.str(), "");
}

TEST_F(AppTest, UnknownApplicationOption) {
  Run({"--bogus", "workers"});
  EXPECT_EQ(out_.str().rfind("Incorrect Usage: flag provided but not defined: -bogus\n\nNAME:\n", 0), 0u) << out_.str();
  EXPECT_FALSE(seen_.ran);
}

TEST(Context, UndeclaredAndAbsentFlagsReadEmpty) {
  App app;
  Command command;
  command.name = "c";
  command.flags = {StringFlag("name", "", "dflt"), IntFlag("port", "", 514), BoolFlag("b", "")};
  const Context context(app, command, {}, {});
  EXPECT_EQ(context.String("name"), "dflt");
  EXPECT_EQ(context.Int("port"), 514);
  EXPECT_FALSE(context.Bool("b"));
  EXPECT_EQ(context.String("other"), "");
  EXPECT_EQ(context.Int("other"), 0);
  EXPECT_FALSE(context.Bool("other"));
  EXPECT_FALSE(context.IsSet("name"));
}

}  // namespace
}  // namespace kf::cli
