// cluster-rm end to end: the storage and removal questions and what is sent.
#include <gtest/gtest.h>

#include "cluster_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::RequestsTo;

// Whole outputs are compared, so this has to match the printed prompt character for character. It
// ends in a space and not a newline because the reply continues the same line.
const std::string kStorage =
    "Do you want to delete the persistent storage for this cluster? If yes, the data cannot be recovered. If no, you "
    "can delete the persistent storage later in your Cirrane Infastructure portfolio. (Y/N)> ";  // the answer is echoed
                                                                                                 // after it

std::string DeleteTarget(const E2E& e) {
  // The lookup goes by path prefix, so a removal aimed at the wrong cluster is still found and
  // shows up in the comparison.
  auto d = RequestsTo(e, "DELETE", "/v1/clusters/");
  // d[0] is read only when exactly one removal was sent. Other counts become text such as "(2
  // removals)", which equals no target and puts the count in the failure message.
  return d.size() == 1 ? d[0].target : "(" + std::to_string(d.size()) + " removals)";
}

TEST(ClusterRm, Questions) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    // Also decides the expected exit status: an empty target means status 1, any other means 0.
    std::string target;  // the removal sent, or empty for none
  };
  // The storage question comes first and its answer only sets deleteResources; the removal
  // question then decides whether anything is sent. A second name, as in "ignored", changes
  // neither the questions nor the request.
  const std::vector<Case> cases = {
      {"lite cluster: only the removal question",
       {"mycluster"},
       "y\n",
       "Remove the cluster? [mycluster] (Y/N)> y\nRemoving cluster mycluster...\nOK\n",
       "/v1/clusters/mycluster?deleteResources=false"},
      {"paid cluster, storage too",
       {"prod-east", "ignored"},
       "y\ny\n",
       kStorage +
           "y\nRemove the cluster? [prod-east] (Y/N)> y\nRemoving cluster [prod-east], persistent storage...\nOK\n",
       "/v1/clusters/prod-east?deleteResources=true"},
      {"paid cluster, storage kept",
       {"prod-east"},
       "n\ny\n",
       kStorage + "n\nRemove the cluster? [prod-east] (Y/N)> y\nRemoving cluster prod-east...\nOK\n",
       "/v1/clusters/prod-east?deleteResources=false"},
      {"-f asks nothing and keeps the storage",
       {"prod-east", "-f"},
       "",
       "Removing cluster prod-east...\nOK\n",
       "/v1/clusters/prod-east?deleteResources=false"},
      {"a no to the removal after a yes to the storage removes nothing",
       {"prod-east"},
       "y\nn\n",
       kStorage + "y\nRemove the cluster? [prod-east] (Y/N)> n\nFAILED\nOperation cancelled\n\n\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases remove prod-east and each counts its requests, so every case needs its own
    // environment.
    E2E e;
    std::vector<std::string> args = {"cluster-rm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args, {.input = c.input});
    EXPECT_EQ(r.status, c.target.empty() ? 1 : 0);
    EXPECT_EQ(r.out, c.out);
    if (c.target.empty()) {
      EXPECT_TRUE(RequestsTo(e, "DELETE", "/v1/clusters/").empty());
    } else {
      EXPECT_EQ(DeleteTarget(e), c.target);
    }
  }
}

TEST(ClusterRm, MissingOrUnknownCluster) {
  E2E e;
  auto none = e.Run({"cluster-rm"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "FAILED\nCluster name or id is required.\n\n\n");

  // The "y" is there to answer a question, yet the output has to begin with FAILED: an unknown
  // cluster ends the run before anything is asked.
  auto unknown = e.Run({"cluster-rm", "nope"}, {.input = "y\n"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified cluster could not be found.", 0), 0u) << unknown.out;
  EXPECT_TRUE(RequestsTo(e, "DELETE", "/v1/clusters/").empty());
}

}  // namespace
}  // namespace kf::plugin::commands
