// The `messages` command through the real executable against the sandbox.
#include <gtest/gtest.h>

#include "halden.h"
#include "support/e2e.h"

namespace kf::plugin::commands {
namespace {

// A known standard account; the fixture's empty message cache keeps the notices
// out, so only the command itself prints messages.
testing::ProcessOptions WithoutNotices() {
  testing::ProcessOptions o;
  o.env["api-is-dedicated"] = "false";
  return o;
}

TEST(MessagesCommand, PrintsEachMessageFollowedByAnEmptyLine) {
  testing::E2E e;
  e.halden().SetMessages({{"m1", "Maintenance on Sunday"}, {"m2", "50% off <b>nodes</b>"}});
  auto r = e.Run({"messages"}, WithoutNotices());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Maintenance on Sunday\n\n50% off <b>nodes</b>\n\n");
}

TEST(MessagesCommand, SaysSoWhenThereAreNone) {
  testing::E2E e;
  e.halden().SetMessages({});
  auto r = e.Run({"messages"}, WithoutNotices());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "There are currently no active messages.\n");
}

TEST(MessagesCommand, AServiceErrorIsReportedButDoesNotFail) {
  testing::E2E e;
  e.sandbox().Script("GET", "/v1/messages", {500, R"({"code":"E0001","description":"down"})"});
  auto r = e.Run({"messages"}, WithoutNotices());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Could not retrieve the user messages at this time. Try again later. If the problem persists contact "
            "Orvex Cloud support.\n");
}

}  // namespace
}  // namespace kf::plugin::commands
