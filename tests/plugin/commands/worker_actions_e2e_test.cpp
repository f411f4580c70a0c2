// worker-reboot, worker-reload, worker-rm and worker-update end to end: the
// questions, the actions sent per worker, and where a failure stops them.
#include <gtest/gtest.h>

#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"
#include "worker_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::kUsagePrefix;
using testing::ProdWorker;
using testing::RequestsTo;
using testing::SeededWorkers;

// A worker ID appended to this gives the path of its DELETE request, as Removed returns it.
const std::string kProd = "/v1/clusters/prod-east/workers/";

// The actions sent with PUT, in order, as "worker-id=action".
std::vector<std::string> SentActions(const E2E& e) {
  // Keeps the order of sending, which the comparisons rely on. The ID is the part of the path
  // after the last slash: ".../workers/w1" with the action "reload" gives "w1=reload". A body that
  // does not decode is reported as a test failure, but the loop goes on and still adds an entry.
  std::vector<std::string> out;
  for (const auto& r : RequestsTo(e, "PUT", "/v1/clusters/")) {
    model::UpdateWorkerCommand cmd;
    std::string err = model::DecodeJSON(r.body, cmd).error().message;
    EXPECT_EQ(err, "") << r.body;
    out.push_back(r.path.substr(r.path.rfind('/') + 1) + "=" + cmd.Action);
  }
  return out;
}

// Returns whole paths in the order sent, including requests the service refused, since it reads
// what was sent and not what succeeded.
std::vector<std::string> Removed(const E2E& e) {
  std::vector<std::string> out;
  for (const auto& r : RequestsTo(e, "DELETE", "/v1/clusters/")) out.push_back(r.path);
  return out;
}

// Runs each command in a new sandbox and compares the complete output, the PUT actions and the
// DELETE paths. Checking both kinds of request shows that a reboot removes nothing and a removal
// sends no action.
TEST(WorkerActions, QuestionsAndActions) {
  const std::string w1 = ProdWorker(1), w2 = ProdWorker(2);
  struct Case {
    std::string what;
    std::vector<std::string> args;
    // The answer typed at the question. It also appears in the expected output right after the
    // prompt. Cases with -f leave it empty, since no question is asked.
    std::string input;
    std::string out;
    std::vector<std::string> actions;  // sent with PUT
    std::vector<std::string> removed;  // paths of DELETE
  };
  const std::vector<Case> cases = {
      {"soft reboot of one worker",
       {"worker-reboot", "prod-east", w1},
       "y\n",
       "Reboot worker? [" + w1 + "] (Y/N)> y\nRebooting " + w1 + "...\nOK\n",
       {w1 + "=os_reboot"},
       {}},
      {"hard reboot of two workers asks in the plural and power-cycles each",
       {"worker-reboot", "prod-east", w1, w2, "--hard"},
       "yes\n",
       "Reboot workers? [" + w1 + " " + w2 + "] (Y/N)> yes\nRebooting " + w1 + "...\nOK\nRebooting " + w2 + "...\nOK\n",
       {w1 + "=power_cycle", w2 + "=power_cycle"},
       {}},
      {"reload with -f asks nothing",
       {"worker-reload", "prod-east", w1, "-f"},
       "",
       "Reloading " + w1 + "...\nOK\n",
       {w1 + "=reload"},
       {}},
      {"reload of two workers",
       {"worker-reload", "prod-east", w1, w2},
       "y\n",
       "Reload workers? [" + w1 + " " + w2 + "] (Y/N)> y\nReloading " + w1 + "...\nOK\nReloading " + w2 + "...\nOK\n",
       {w1 + "=reload", w2 + "=reload"},
       {}},
      {"remove one worker",
       {"worker-rm", "prod-east", w2},
       "y\n",
       "Remove worker? [" + w2 + "] (Y/N)> y\nRemoving " + w2 + "...\nOK\n",
       {},
       {kProd + w2}},
      {"remove two with -f",
       {"worker-rm", "prod-east", w1, w2, "-f"},
       "",
       "Removing " + w1 + "...\nOK\nRemoving " + w2 + "...\nOK\n",
       {},
       {kProd + w1, kProd + w2}},
      {"a declined removal changes nothing",
       {"worker-rm", "prod-east", w1},
       "n\n",
       "Remove worker? [" + w1 + "] (Y/N)> n\nFAILED\nOperation cancelled\n\n\n",
       {},
       {}},
      {"a declined reboot changes nothing",
       {"worker-reboot", "prod-east", w1, w2},
       "n\n",
       "Reboot workers? [" + w1 + " " + w2 + "] (Y/N)> n\nFAILED\nOperation cancelled\n\n\n",
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    E2E e;
    auto r = e.Run(c.args, {.input = c.input});
    // A case that expects no request is a declined one, so the expected status follows from the
    // two lists: 0 if something was sent, 1 if not. A new case that fails after sending would not
    // fit this rule.
    bool changed = !c.actions.empty() || !c.removed.empty();
    EXPECT_EQ(r.status, changed ? 0 : 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(SentActions(e), c.actions);
    EXPECT_EQ(Removed(e), c.removed);
  }
}

// Looks at the workers the service holds after the two commands. The removal goes first and takes
// the third worker, so two remain in their old order: the first shows the power cycle and the
// second keeps its ID.
TEST(WorkerActions, ServiceStateFollowsTheActions) {
  E2E e;
  ASSERT_EQ(e.Run({"worker-rm", "prod-east", ProdWorker(3), "-f"}).status, 0);
  ASSERT_EQ(e.Run({"worker-reboot", "prod-east", ProdWorker(1), "-f", "--hard"}).status, 0);
  auto workers = SeededWorkers(e, "prod-east");
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_EQ(workers[0].Status, "Power cycling");
  EXPECT_EQ(workers[1].ID, ProdWorker(2));
}

// The unknown worker stands between two real ones, so the test sees both that the work before it
// is kept and that the work after it is not begun.
TEST(WorkerActions, FirstFailureStopsTheRestAndKeepsWhatWasDone) {
  const std::string w1 = ProdWorker(1), w3 = ProdWorker(3);
  for (const char* cmd : {"worker-rm", "worker-reload"}) {
    SCOPED_TRACE(cmd);
    E2E e;
    auto r = e.Run({cmd, "prod-east", w1, "w-nope", w3, "-f"});
    EXPECT_EQ(r.status, 1);
    std::string verb = std::string(cmd) == "worker-rm" ? "Removing " : "Reloading ";
    EXPECT_EQ(
        r.out.rfind(
            verb + w1 + "...\nOK\n" + verb + "w-nope...\nFAILED\n\nThe specified worker node could not be found.", 0),
        0u)
        << r.out;
    // The third worker is not even announced, so the loop ended at the failure and did not merely
    // skip a request.
    EXPECT_EQ(r.out.find(w3), std::string::npos);
    // the first worker stays handled; the third was not touched
    if (std::string(cmd) == "worker-rm") {
      // The refused DELETE for w-nope is listed too, because it was sent. In the service just one
      // of the three seeded workers is gone.
      EXPECT_EQ(Removed(e), (std::vector<std::string>{kProd + w1, kProd + "w-nope"}));
      EXPECT_EQ(SeededWorkers(e, "prod-east").size(), 2u);
    } else {
      // One PUT for the first worker and one for w-nope. A third would mean that the command went
      // on.
      EXPECT_EQ(RequestsTo(e, "PUT", "/v1/clusters/").size(), 2u);
      EXPECT_EQ(SeededWorkers(e, "prod-east").at(0).State, "reloading");
    }
  }
}

// The answer "y" is supplied in every run, so a command that wrongly went on to its question would
// be let through and its request would show up below.
TEST(WorkerActions, TooFewArgumentsFailWithUsageBeforeAnyChange) {
  E2E e;
  // The first element names its type so that the type of the list can be deduced. In the worker-rm
  // case -f is an option and does not stand in for the missing worker ID.
  for (std::vector<std::string> args : {std::vector<std::string>{"worker-reboot", "prod-east"},
                                        {"worker-reload"},
                                        {"worker-rm", "prod-east", "-f"},
                                        {"worker-update", "prod-east"}}) {
    SCOPED_TRACE(args[0]);
    auto r = e.Run(args, {.input = "y\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(kUsagePrefix, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("cir kf " + args[0] + " <cluster name or id>"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(RequestsTo(e, "PUT", "/v1/").empty());
  EXPECT_TRUE(RequestsTo(e, "DELETE", "/v1/").empty());
  // worker-update without -f reads a worker before asking, so the absence of that GET is checked
  // beside the changes.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/workers/").empty());
}

// Builds the full prompt. The caller passes the IDs with their brackets, such as "[w1 w2]", and a
// single target version, even when several workers are named.
std::string UpdateQuestion(const std::string& ids, const std::string& target) {
  return "Updating the worker node version can cause downtime for your apps and services. During the update, all pods "
         "might be rescheduled onto other worker nodes and data is deleted if not stored outside the pod. To avoid "
         "downtime, ensure that you have enough worker nodes to handle your workload while the selected worker nodes "
         "are updating.\n\nYou might need to change your YAML files for deployments before updating. Review the docs "
         "for details: " +
         resources::WorkerUpdateDocsURL() + "\n\nAre you sure you want to update your worker node " + ids + " to " +
         target + "? (Y/N)> ";
}

// The question can name one version, and it is that of the first worker given.
TEST(WorkerUpdate, AsksWithTheFirstWorkersTargetThenUpdatesEach) {
  E2E e;
  // The two targets differ on purpose: with equal ones the prompt could not show whose version was
  // used. Here 1.7.9 must appear, although the second worker would go to 1.8.2.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    a.clusters[1].workers[0].TargetVersion = "1.7.9";
    a.clusters[1].workers[1].TargetVersion = "1.8.2";
  });
  const std::string w1 = ProdWorker(1), w2 = ProdWorker(2);
  auto r = e.Run({"worker-update", "prod-east", w1, w2}, {.input = "y\n"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, UpdateQuestion("[" + w1 + " " + w2 + "]", "1.7.9") + "y\nUpdating worker " + w1 +
                       "...\nOK\nUpdating worker " + w2 + "...\nOK\n");
  auto fetched = RequestsTo(e, "GET", "/v1/workers/");
  // One lookup for two workers: the second is updated without being read first.
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].path, "/v1/workers/" + w1);
  EXPECT_EQ(SentActions(e), (std::vector<std::string>{w1 + "=update", w2 + "=update"}));
}

// The lookup serves the question alone, so with -f neither takes place and the output starts with
// the update itself.
TEST(WorkerUpdate, ForceSkipsTheLookupAndTheQuestion) {
  E2E e;
  auto r = e.Run({"worker-update", "prod-east", ProdWorker(3), "-f"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Updating worker " + ProdWorker(3) + "...\nOK\n");
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/workers/").empty());
  EXPECT_EQ(SentActions(e), (std::vector<std::string>{ProdWorker(3) + "=update"}));
}

TEST(WorkerUpdate, DeclinedOrUnknownFirstWorkerUpdatesNothing) {
  E2E e;
  auto declined = e.Run({"worker-update", "prod-east", ProdWorker(1)}, {.input = "n\n"});
  EXPECT_EQ(declined.status, 1);
  // No target was set in this test, so 1.7.4 is the one the seeded worker carries.
  EXPECT_EQ(declined.out, UpdateQuestion("[" + ProdWorker(1) + "]", "1.7.4") + "n\nFAILED\nOperation cancelled\n\n\n");

  // The unknown worker comes first, so its lookup fails before the question is printed and the "y"
  // is not asked for. The valid worker after it must stay untouched too.
  auto unknown = e.Run({"worker-update", "prod-east", "w-nope", ProdWorker(1)}, {.input = "y\n"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified worker node could not be found.", 0), 0u) << unknown.out;
  // Checked once at the end, which covers the declined run and the failed one.
  EXPECT_TRUE(RequestsTo(e, "PUT", "/v1/").empty());
}

}  // namespace
}  // namespace kf::plugin::commands
