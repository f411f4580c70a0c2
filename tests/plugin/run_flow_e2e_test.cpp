// The executable as the host starts it: metadata request, help, usage errors and
// failure exits.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/e2e.h"
#include "support/run_process.h"
#include "support/temp_home.h"

namespace kf::plugin {
namespace {

using testing::RunKubeforge;
using testing::TempDir;

// Passed as the sole argument, SendMetadata must print the JSON document and nothing else:
// checking the first and last characters for braces rules out a banner before it or even a newline
// after it.
TEST(RunFlow, MetadataRequestWritesOnlyTheDocumentAndTouchesNoHostFile) {
  TempDir home;
  auto r = RunKubeforge(home.path(), {"SendMetadata"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_EQ(r.out.back(), '}');
  EXPECT_NE(r.out.find(R"("Description":"Plug-in for the Orvex Cloud Kubeforge.")"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home / ".cirrane/config.json"));
  EXPECT_FALSE(std::filesystem::exists(home / ".cirrane/.cf/config.json"));
  // The tmp directory must exist after the run, although neither config file may.
  EXPECT_TRUE(std::filesystem::is_directory(home / ".cirrane/tmp"));
}

// One more argument turns the same word into an ordinary command lookup, which fails with status 3
// on stderr and leaves no brace, hence no metadata, on stdout.
TEST(RunFlow, SendMetadataWithAnotherArgumentIsACommandRun) {
  testing::E2E e;
  auto r = e.Run({"SendMetadata", "x"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "No help topic for 'SendMetadata'\n");
  EXPECT_EQ(r.out.find('{'), std::string::npos);
}

TEST(RunFlow, HelpAndUsageReactionsEndNormally) {
  testing::E2E e;
  auto general = e.Run({"help"});
  EXPECT_EQ(general.status, 0);
  EXPECT_NE(general.out.find("cluster-get"), std::string::npos);
  EXPECT_NE(general.out.find("GLOBAL OPTIONS"), std::string::npos);

  auto command = e.Run({"help", "cluster-get"});
  EXPECT_EQ(command.status, 0);
  EXPECT_EQ(command.out,
            "NAME:\n"
            "    cluster-get - View details for a cluster.\n"
            "\n"
            "    USAGE:\n"
            "       cir kf cluster-get <cluster name or id>\n"
            "    \n"
            "    PARAMETERS:\n"
            "       --showResources  Show more resources.\n"
            "       -s               Do not show message of the day or update reminders.\n"
            "       --json           Format output in JSON\n"
            "       --help, -h       show help\n"
            "    \n");

  // A wrong flag still ends with status 0, unlike an unknown command. The message shows the flag
  // with a single dash although it was given with two.
  auto usage = e.Run({"clusters", "--bogus"});
  EXPECT_EQ(usage.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; the rest of the help text is left open.
  EXPECT_EQ(usage.out.rfind("Incorrect Usage: flag provided but not defined: -bogus\n\nNAME:\n    clusters - ", 0), 0u)
      << usage.out;
}

TEST(RunFlow, UnknownCommandEndsWithStatusThree) {
  testing::E2E e;
  auto r = e.Run({"no-such-command", "--json"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "No help topic for 'no-such-command'\n");
  EXPECT_EQ(r.out, "");
}

TEST(RunFlow, BrokenHostFileIsAConfigurationError) {
  TempDir home;
  std::filesystem::create_directories(home / ".cirrane");
  // a directory where the file should be cannot be read
  std::filesystem::create_directories(home / ".cirrane/config.json");
  // The failure ends with status 1 and its message is expected on stdout, not on stderr.
  auto r = RunKubeforge(home.path(), {"clusters"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("configuration error: ", 0), 0u) << r.out;
}

// This home is as bare as the one in the endpoint test below, yet the run succeeds, so with no
// arguments the endpoint check must not be reached.
TEST(RunFlow, NoArgumentsShowTheGeneralHelpWithoutInitialisation) {
  TempDir home;
  auto r = RunKubeforge(home.path(), {});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("GLOBAL OPTIONS"), std::string::npos) << r.out;
}

TEST(RunFlow, EveryCommandButInitNeedsAServiceEndpoint) {
  TempDir home;  // nobody signed in: no host endpoint, so no region default
  auto r = RunKubeforge(home.path(), {"help", "clusters"});
  EXPECT_EQ(r.status, 1);
  // Even a help request for a named command stops here. The endpoint is empty, so nothing follows
  // the colon but the blank lines.
  EXPECT_EQ(r.out, "FAILED\nInsecure endpoint requires the --insecure flag. Endpoint is: \n\n\n");
}

}  // namespace
}  // namespace kf::plugin
