/*
 * Adds, acts on, updates and removes workers over HTTP and checks the states they pass through. An
 * accepted action leaves a worker in a transitional state, and halden().Settle() brings it to its
 * final one, so tests look at the worker before or after that call depending on which state they
 * want. FirstWorker supplies the id that most of these requests need.
 */
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

class HaldenWorkersTest : public HaldenTest {
 protected:
  std::string FirstWorker(const std::string& cluster) {
    auto list = Get("/clusters/" + cluster + "/workers").Json();
    EXPECT_FALSE(list.empty());
    // EXPECT records an empty list but carries on, so the guard keeps list[0] from being evaluated
    // on it.
    return list.empty() ? "" : list[0]["id"].get<std::string>();
  }
};

TEST_F(HaldenWorkersTest, AddedWorkersJoinTheClusterAndItsCount) {
  auto r = Post("/clusters/prod-east/workers", {{"machineType", "u2c.2x4"},
                                                {"privateVlan", "1502101"},
                                                {"publicVlan", "1502100"},
                                                {"isolation", "private"},
                                                {"workerNum", 2},
                                                {"prefix", ""}});
  ASSERT_EQ(r.status, 201) << r.body;
  auto workers = Get("/clusters/prod-east/workers").Json();
  // Three seeded workers plus the two requested. New ones are appended, so indices 3 and 4 are the
  // added pair.
  ASSERT_EQ(workers.size(), 5u);
  EXPECT_EQ(workers[3]["state"], "deploying");
  EXPECT_EQ(workers[4]["machineType"], "u2c.2x4");
  EXPECT_EQ(workers[4]["isolation"], "private");
  EXPECT_NE(workers[3]["id"], workers[4]["id"]);
  EXPECT_EQ(Get("/clusters/prod-east?showResources=false").Json()["workerCount"], 5);
}

TEST_F(HaldenWorkersTest, AddingWorkersIsRefusedForLiteClustersAndBadCounts) {
  // Machine type and count are fine here, which leaves the lite cluster as the reason. The next
  // two use a paid cluster with one bad field each.
  EXPECT_EQ(Post("/clusters/mycluster/workers", {{"machineType", "u2c.2x4"}, {"workerNum", 1}}).status, 400);
  EXPECT_EQ(Post("/clusters/prod-east/workers", {{"machineType", "u2c.2x4"}, {"workerNum", 0}}).status, 400);
  EXPECT_EQ(Post("/clusters/prod-east/workers", {{"machineType", "nope"}, {"workerNum", 1}}).status, 400);
  EXPECT_EQ(Get("/clusters/prod-east/workers").Json().size(), 3u);
}

TEST_F(HaldenWorkersTest, ActionsChangeTheWorkerStateUntilSettled) {
  struct Case {
    const char* action;
    const char* state;
  } cases[] = {
      {"reload", "reloading"}, {"os_reboot", "rebooting"}, {"power_cycle", "rebooting"}, {"update", "updating"}};
  std::string id = FirstWorker("prod-east");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_EQ(Put("/clusters/prod-east/workers/" + id, {{"action", c.action}}).status, 204);
    EXPECT_EQ(Get("/workers/" + id).Json()["state"], c.state);
    // Completes the pending action. The rows share one worker, so each has to start from normal
    // again.
    halden().Settle();
    EXPECT_EQ(Get("/workers/" + id).Json()["state"], "normal");
  }
  ExpectErrorDocument(Put("/clusters/prod-east/workers/" + id, {{"action", "explode"}}), 400, "E0148");
}

TEST_F(HaldenWorkersTest, WorkerUpdateBringsTheWorkerToTheMasterVersion) {
  // The master moves to 1.7.4 first, because the worker's update names no version and takes the
  // master's. One Settle() after both requests is enough.
  ASSERT_EQ(Put("/clusters/staging", {{"action", "update"}, {"version", "1.7.4"}}).status, 204);
  std::string id = FirstWorker("staging");
  ASSERT_EQ(Put("/clusters/staging/workers/" + id, {{"action", "update"}}).status, 204);
  halden().Settle();
  auto w = Get("/workers/" + id).Json();
  EXPECT_EQ(w["kubeVersion"], "1.7.4_1502");
  EXPECT_EQ(w["targetVersion"], "1.7.4");
}

TEST_F(HaldenWorkersTest, RemovedWorkerLeavesTheList) {
  // Kept from before the delete; afterwards FirstWorker returns another worker, which the last
  // check uses as one that does exist.
  std::string id = FirstWorker("prod-east");
  ASSERT_EQ(Delete("/clusters/prod-east/workers/" + id).status, 204);
  auto workers = Get("/clusters/prod-east/workers").Json();
  EXPECT_EQ(workers.size(), 2u);
  for (const auto& w : workers) EXPECT_NE(w["id"], id);
  ExpectErrorDocument(Get("/workers/" + id), 404, "E0011");
  // A worker of one cluster is not found through another.
  ExpectErrorDocument(Delete("/clusters/staging/workers/" + FirstWorker("prod-east")), 404, "E0011");
}

TEST_F(HaldenWorkersTest, SeedHasAWorkerWithAnError) {
  bool found = false;
  for (const auto& w : Get("/clusters/legacy-batch/workers").Json())
    found = found || !w["errorMessage"].get<std::string>().empty();
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kf::sandbox::testing
