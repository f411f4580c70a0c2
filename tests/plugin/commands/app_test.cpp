/*
 * Runs the whole application in this process over a host home without an account and checks where
 * the sign-in failure arises: before the handler for commands with a frame, and inside the handler
 * for those without one. The fixture points CIRRANE_HOME at a temporary directory, and Run builds
 * a new context, UI and app for each command, so two runs in one test share only that directory
 * and the environment.
 */
#include "plugin/commands/app.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "plugin/models/command_table.h"
#include "sdk/cli/cli.h"
#include "sdk/common/run_failure.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "support/temp_home.h"

namespace kf::plugin::commands {
namespace {

using models::CommandRow;
using models::CommandRows;
using models::Frame;

// The application over a host home without a signed-in account.
class SignedOut : public ::testing::Test {
 protected:
  SignedOut() : home("CIRRANE_HOME", dir.path()) {}

  // What one run of `command` prints, and whether it ended in the run's failure.
  std::pair<std::string, bool> Run(const std::string& command) {
    auto context = sdk::GetPluginContext("kubeforge");
    std::istringstream in;
    std::ostringstream out;
    terminal::TerminalUI ui(in, out);
    cli::App app = GetCLIApp(*context, ui);
    bool failed = false;
    try {
      app.Run({"kube", command});
    } catch (const RunFailure&) {
      // Only RunFailure counts as the expected ending; an exception of another type leaves Run and
      // fails the test.
      failed = true;
    }
    return {out.str(), failed};
  }

  // Must stay declared before home: members are initialised in this order, and home is built from
  // dir.path().
  kf::testing::TempDir dir;
  kf::testing::ScopedEnv home;
};

TEST_F(SignedOut, FramesThatNeedAnAccountStopBeforeTheHandler) {
  // Walking the command table means that a new command with a frame is covered without a change
  // here.
  for (const CommandRow& row : CommandRows()) {
    if (row.frame == Frame::None) continue;
    auto [out, failed] = Run(std::string(row.name));
    EXPECT_TRUE(failed) << row.name;
    EXPECT_EQ(out, "FAILED\nThe client is not yet configured. Run `cir login`.\n\n") << row.name;
  }
}

TEST_F(SignedOut, CommandsWithoutAFrameLeaveTheCheckToTheirHandlers) {
  auto [shown, shownFailed] = Run("api");
  EXPECT_FALSE(shownFailed);
  EXPECT_NE(shown.find("API Endpoint:"), std::string::npos) << shown;

  auto [unset, unsetFailed] = Run("credentials-unset");
  EXPECT_TRUE(unsetFailed);
  EXPECT_EQ(unset, "FAILED\nThe client is not yet configured. Run `cir login`.\n\n");
}

}  // namespace
}  // namespace kf::plugin::commands
