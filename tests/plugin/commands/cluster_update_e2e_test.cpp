// cluster-update end to end: the question, the request and the quiet form.
#include <gtest/gtest.h>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::OnlyBody;
using testing::RequestsTo;

// The version is inserted as plain text, so a caller can pass a number such as "1.8" or the words
// "the default version".
std::string Question(const std::string& cluster, const std::string& version) {
  return "During the update, you cannot access or change the cluster. Worker nodes, apps, and resources that have "
         "been deployed by the user are not modified and will continue to run.\n\nYou might need to change your YAML "
         "files for future deployments. Review the docs for details: " +
         resources::ClusterUpdateDocsURL() + ".\n\nAre you sure you want to update your Kubernetes API server " +
         cluster + " to " + version + "? (Y/N)> ";
}

// Without --kube-version the question speaks of the default version, but the request carries an
// empty Version: the choice is left to the service.
TEST(ClusterUpdate, AsksAboutTheDefaultVersionAndSendsNone) {
  E2E e;
  auto r = e.Run({"cluster-update", "staging"}, {.input = "yes\n"});
  EXPECT_EQ(r.status, 0);
  // piped answers are echoed on the prompt line
  EXPECT_EQ(r.out, Question("staging", "the default version") + "yes\nUpdating cluster staging...\nOK\n");
  auto sent = OnlyBody<model::UpdateMasterCommand>(e, "PUT", "/v1/clusters/staging");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Action, "update");
  EXPECT_EQ(sent->Version, "");
  EXPECT_FALSE(sent->Force);
  // The cluster is read from the sandbox after the run, to see the update's effect and not just
  // the request. Passing 0 to rfind makes this a prefix test, so text after 1.7.4 is allowed.
  EXPECT_EQ(e.halden().FindCluster("staging")->cluster.MasterVersion.rfind("1.7.4", 0), 0u);
}

// Three flags act separately here: -f skips the question, -s silences the progress and OK lines,
// and --force-update sets Force in the body.
TEST(ClusterUpdate, QuietForcedUpdatePrintsNothing) {
  E2E e;
  auto r = e.Run({"cluster-update", "staging", "-f", "-s", "--kube-version", "1.8.2", "--force-update"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  auto sent = OnlyBody<model::UpdateMasterCommand>(e, "PUT", "/v1/clusters/staging");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Version, "1.8.2");
  EXPECT_TRUE(sent->Force);
}

// A refusal ends with status 1 and the cancel message. The question repeats the version as typed,
// "1.8", without filling in a patch number.
TEST(ClusterUpdate, DeclinedQuestionChangesNothing) {
  E2E e;
  auto r = e.Run({"cluster-update", "staging", "--kube-version", "1.8"}, {.input = "n\n"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Question("staging", "1.8") + "n\nFAILED\nOperation cancelled\n\n\n");
  EXPECT_TRUE(RequestsTo(e, "PUT", "/v1/clusters").empty());
}

TEST(ClusterUpdate, NotExactlyOneClusterIsAUsageFailureBeforeAnyQuestion) {
  E2E e;
  for (auto args : std::vector<std::vector<std::string>>{{"cluster-update"}, {"cluster-update", "a", "b"}}) {
    // An answer is supplied although none should be read; the output starting with FAILED shows
    // that the argument count is checked first.
    auto r = e.Run(args, {.input = "y\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\nNAME:\n    cluster-update - ", 0), 0u) << r.out;
  }
  EXPECT_TRUE(RequestsTo(e, "PUT", "/v1/clusters").empty());
}

// Here -f only skips the question and does not override the service's version limit, unlike
// --force-update.
TEST(ClusterUpdate, ServiceRefusalEndsWithItsRecord) {
  E2E e;
  // more than two minor versions without --force-update: the service says no
  e.halden().WithAccount([](sandbox::HaldenAccount& a) { a.kubeVersions.push_back({1, 9, 0, false}); });
  auto r = e.Run({"cluster-update", "staging", "-f", "--kube-version", "1.9.0"});
  EXPECT_EQ(r.status, 1);
  // The progress line precedes FAILED because it is printed before the service has answered. The
  // comparison stops at the incident ID label, leaving the ID's value open.
  EXPECT_EQ(r.out.rfind("Updating cluster staging...\nFAILED\n\nThe master can be updated by at most two minor "
                        "versions at a time; use force to override. (E0154)\nIncident ID: ",
                        0),
            0u)
      << r.out;
}

}  // namespace
}  // namespace kf::plugin::commands
