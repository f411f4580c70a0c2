// A command whose standard output has no reader any more (`... | head -c0`) runs
// to its end: the writes fail quietly and the exit status is the command's own.
#include <gtest/gtest.h>

#include "halden.h"
#include "worker_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::ProdWorker;
using testing::RequestsTo;

TEST(ClosedOutputEndToEnd, WorkerRemovalRunsToItsEnd) {
  E2E e;
  const std::string w1 = ProdWorker(1), w2 = ProdWorker(2);
  auto r = e.Run({"worker-rm", "prod-east", w1, w2, "-f"}, {.closedStdout = true});
  EXPECT_EQ(r.status, 0) << "128 + 13 is death by SIGPIPE; stderr: " << r.err;
  std::vector<std::string> removed;
  for (const auto& req : RequestsTo(e, "DELETE", "/v1/clusters/")) removed.push_back(req.path);
  const std::vector<std::string> want = {"/v1/clusters/prod-east/workers/" + w1,
                                         "/v1/clusters/prod-east/workers/" + w2};
  EXPECT_EQ(removed, want);
}

TEST(ClosedOutputEndToEnd, LongJsonListingRunsToItsEnd) {
  E2E e;
  e.halden().LoadSeed(sandbox::HaldenSeed::Large, 3000);
  auto r = e.Run({"clusters", "--json"}, {.closedStdout = true});
  EXPECT_EQ(r.status, 0) << "128 + 13 is death by SIGPIPE; stderr: " << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(ClosedOutputEndToEnd, FailureKeepsItsExitStatus) {
  E2E e;
  auto r = e.Run({"worker-rm", "prod-east", "no-such-worker", "-f"}, {.closedStdout = true});
  EXPECT_EQ(r.status, 1) << r.err;
}

}  // namespace
}  // namespace kf::plugin::commands
