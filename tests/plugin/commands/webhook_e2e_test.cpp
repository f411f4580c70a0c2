// webhook-create end to end.
#include <gtest/gtest.h>

#include "account_test_support.h"
#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::RequestsTo;

// Option values reach the service without the blanks around them: " slack" is sent as "slack", the
// URL loses its trailing blank and "  Normal " becomes "Normal". With no --level the level is
// "Warning".
TEST(WebhookCreate, Registers) {
  struct Case {
    std::vector<std::string> extra;
    std::string level;
  };
  const std::vector<Case> cases = {
      {{}, "Warning"},
      {{"--level", "  Normal "}, "Normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Each case starts with a new sandbox, so there is one POST to decode and one webhook stored
    // at the end.
    E2E e;
    std::vector<std::string> args = {
        "webhook-create", "--cluster", "mycluster", "--type", " slack", "--url", "https://hooks.example/T1/B2 "};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "OK\n");
    auto body = testing::OnlyBody<model::ClusterWebhook>(e, "POST", "/v1/clusters/mycluster/webhooks");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Type, "slack");
    EXPECT_EQ(body->URL, "https://hooks.example/T1/B2");
    EXPECT_EQ(body->Level, c.level);
    // Looks at what the service stored as well as at the body sent, so a request that was accepted
    // but not kept would fail here.
    auto hc = e.halden().FindCluster("mycluster");
    ASSERT_TRUE(hc);
    ASSERT_EQ(hc->webhooks.size(), 1u);
    EXPECT_EQ(hc->webhooks[0].Level, c.level);
  }
}

TEST(WebhookCreate, Failures) {
  E2E e;
  struct Case {
    std::vector<std::string> args;
    std::string outStart;
    // Whether a POST is expected to leave. Missing parameters stop the command locally, while an
    // unsupported type or unknown cluster is refused by the service after sending.
    bool sent;
  };
  const std::vector<Case> cases = {
      {{"--type", "slack", "--url", "https://h.example"}, "FAILED\nParameter --cluster is required\n\n\n", false},
      {{"--cluster", "mycluster"}, "FAILED\nParameter --type is required\n\n\n", false},
      {{"--cluster", "mycluster", "--type", "slack"}, "FAILED\nParameter --url is required\n\n\n", false},
      // the type is the service's to judge
      {{"--cluster", "mycluster", "--type", "teams", "--url", "https://h.example"},
       "FAILED\n\nThe webhook type teams is not supported; use slack.",
       true},
      {{"--cluster", "nope", "--type", "slack", "--url", "https://h.example"},
       "FAILED\n\nThe specified cluster could not be found.",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outStart);
    // The sandbox is shared by all cases, so its requests add up. Taking the count before the run
    // lets the check below look at the difference, one or zero.
    std::size_t before = RequestsTo(e, "POST", "/v1/clusters/").size();
    std::vector<std::string> args = {"webhook-create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_EQ(RequestsTo(e, "POST", "/v1/clusters/").size(), before + (c.sent ? 1 : 0));
  }
  // Two of the cases did send a POST, but a refused one must leave no webhook behind.
  EXPECT_TRUE(e.halden().FindCluster("mycluster")->webhooks.empty());

  // Signing out comes last because it changes the shared sandbox for whatever runs after it. The
  // arguments are complete, so the missing sign-in is the one thing left to fail on.
  testing::SignOut(e);
  auto r = e.Run({"webhook-create", "--cluster", "mycluster", "--type", "slack", "--url", "https://h.example"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, testing::kNotSignedIn);
}

}  // namespace
}  // namespace kf::plugin::commands
