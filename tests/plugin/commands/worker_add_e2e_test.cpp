// worker-add end to end: the order sent from flags, the --file settings, the
// dedicated-account order and the order in which its checks fail.
#include <gtest/gtest.h>

#include "model/records.h"
#include "worker_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using kf::testing::E2EOptions;
using testing::kUsagePrefix;
using testing::OnlyBody;
using testing::RequestsTo;

// Printed ahead of the result when no usable count is given; cases that pass a valid --workers
// must not show it.
const std::string kDefaultWorkers = "Number of workers was not specified. Using default: 1.\n";

// Finds the order under the cluster's path, so a wrong cluster fails here too. ASSERT_TRUE leaves
// only this helper, not the calling test. The prefix must be empty whatever want.Prefix holds.
void ExpectOrder(const E2E& e, const std::string& cluster, const model::WorkerConfig& want) {
  auto sent = OnlyBody<model::WorkerConfig>(e, "POST", "/v1/clusters/" + cluster + "/workers");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->MachineType, want.MachineType);
  EXPECT_EQ(sent->PublicVlan, want.PublicVlan);
  EXPECT_EQ(sent->PrivateVlan, want.PrivateVlan);
  EXPECT_EQ(sent->Isolation, want.Isolation);
  EXPECT_EQ(sent->WorkerNum, want.WorkerNum);
  EXPECT_EQ(sent->Prefix, "");
}

TEST(WorkerAdd, OrdersFromFlags) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string out;
    // The initialisers follow the record's field order: machine type, private VLAN, public VLAN,
    // isolation, count, prefix. The private VLAN comes before the public one, the reverse of the
    // flags in the first case.
    model::WorkerConfig want;
  };
  // Hardware turns into isolation: "Dedicated" is sent as "private", while "shared" or no flag
  // gives "public". A count of "many" falls back to 1 with the default message, just as a missing
  // flag does.
  const std::vector<Case> cases = {
      {"every flag; hardware compared without case",
       {"--cluster", "prod-east", "--workers", "2", "--machine-type", "b2c.4x16", "--public-vlan", "1502100",
        "--private-vlan", "1502101", "--hardware", "Dedicated"},
       "OK\n",
       {"b2c.4x16", "1502101", "1502100", "private", 2, ""}},
      {"no count: one worker, and it says so; shared hardware by default",
       {"--cluster", "prod-east", "--machine-type", "u2c.2x4"},
       kDefaultWorkers + "OK\n",
       {"u2c.2x4", "", "", "public", 1, ""}},
      {"a count that is no number counts as not given; flag values are trimmed",
       {"--cluster", " prod-east ", "--workers", "many", "--machine-type", " b2c.4x16\t", "--hardware", " SHARED "},
       kDefaultWorkers + "OK\n",
       {"b2c.4x16", "", "", "public", 1, ""}},
      {"no machine type is sent empty",
       {"--cluster", "prod-east", "--workers", "1"},
       "OK\n",
       {"", "", "", "public", 1, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    E2E e;
    std::vector<std::string> args = {"worker-add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, c.out);
    ExpectOrder(e, "prod-east", c.want);
  }
}

// Covers checks made by the command itself, so after each case there must be no POST at all.
TEST(WorkerAdd, RefusedBeforeAnyOrder) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string outPrefix;
    bool exact;  // the whole output, not only its start
  };
  // The cases also pin the order of the checks. With a blank cluster and no count, the
  // default-count message comes first, so the count is settled before the cluster is checked. The
  // "   " is refused because it is empty once trimmed.
  const std::vector<Case> cases = {
      {"unknown hardware names the value given",
       {"--cluster", "prod-east", "--workers", "1", "--hardware", "Metal"},
       "Hardware type incorrect: Metal\nFAILED\nHardware type: dedicated or shared.\n\n\n",
       true},
      {"no cluster: the message, then usage",
       {"--workers", "1", "--machine-type", "u2c.2x4"},
       "Cluster name or id is required.\n" + kUsagePrefix,
       false},
      {"a blank cluster counts as none, after the count message",
       {"--cluster", "   "},
       kDefaultWorkers + "Cluster name or id is required.\n" + kUsagePrefix,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    E2E e;
    std::vector<std::string> args = {"worker-add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    if (c.exact) {
      EXPECT_EQ(r.out, c.outPrefix);
    } else {
      // The usage text continues after kUsagePrefix, so these cases can compare only the start of
      // the output.
      EXPECT_EQ(r.out.rfind(c.outPrefix, 0), 0u) << r.out;
    }
    EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters/").empty());
  }
}

// Here the command's own checks pass and the refusal comes from the service. The count is given so
// that the output begins with FAILED, and the comparison stops before the value of the incident
// id.
TEST(WorkerAdd, ServiceRefusalIsPrintedAsItsRecord) {
  E2E e;
  auto r = e.Run({"worker-add", "--cluster", "mycluster", "--workers", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("FAILED\n\nWorker nodes cannot be added to a lite cluster. (E0155)\nIncident ID: ", 0), 0u)
      << r.out;
}

// Two E2E instances keep the orders apart, so each ExpectOrder call sees only the order of its own
// run.
TEST(WorkerAdd, FileSettingsWithFlagsOverriding) {
  E2E e;
  std::string file = e.home() + "/workers.yml";
  // The file's keys match the flag names except for the count, which is workerNum here and
  // --workers on the command line. The VLAN ids are quoted so that YAML reads them as strings, and
  // the name key has no effect on the order.
  kf::testing::WriteFileText(file,
                             "cluster: prod-east\n"
                             "machine-type: u2c.2x4\n"
                             "public-vlan: \"1502100\"\n"
                             "private-vlan: \"1502101\"\n"
                             "hardware: dedicated\n"
                             "workerNum: 3\n"
                             "name: ignored\n");
  auto fromFile = e.Run({"worker-add", "--file", file});
  EXPECT_EQ(fromFile.status, 0) << fromFile.out;
  EXPECT_EQ(fromFile.out, "OK\n");
  // The count of 3 comes from the file, which is also why the output above has no default-count
  // message.
  ExpectOrder(e, "prod-east", {"u2c.2x4", "1502101", "1502100", "private", 3, ""});

  E2E e2;
  std::string file2 = e2.home() + "/workers.yml";
  kf::testing::WriteFileText(file2, kf::testing::ReadFileText(file));
  auto overridden =
      e2.Run({"worker-add", "--file", file2, "--workers", "2", "--machine-type", "b2c.4x16", "--hardware", "shared"});
  EXPECT_EQ(overridden.status, 0) << overridden.out;
  // Flags win one by one: the machine type, count and isolation change, while both VLANs, which no
  // flag names, still come from the file.
  ExpectOrder(e2, "prod-east", {"b2c.4x16", "1502101", "1502100", "public", 2, ""});
}

// Tracing is switched on because the cause is looked for in the trace on err; out is only checked
// for its FAILED start.
TEST(WorkerAdd, UnreadableOrMalformedFile) {
  E2E e;
  // The cluster is given as a flag, so the run could have gone on without the file; it must fail
  // all the same.
  auto missing = e.Run({"worker-add", "--file", e.home() + "/none.yml", "--cluster", "prod-east"},
                       {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("FAILED\n", 0), 0u) << missing.out;
  EXPECT_NE(missing.err.find("yamlFile.Get err   #"), std::string::npos) << missing.err;

  std::string bad = e.home() + "/bad.yml";
  // The bracket opens a YAML list that is never closed, so the file can be read but not parsed.
  kf::testing::WriteFileText(bad, "cluster: [unclosed\n");
  auto broken = e.Run({"worker-add", "--file", bad}, {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out.rfind("FAILED\n", 0), 0u) << broken.out;
  EXPECT_NE(broken.err.find("Unmarshal: "), std::string::npos) << broken.err;
  // Checked once for both runs, as they share the request log.
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters/").empty());
}

// "Metal" is the value RefusedBeforeAnyOrder expects to be rejected, so success here shows that
// the hardware check does not apply to this account. The given VLAN ids must be missing from the
// order too, not passed on.
TEST(WorkerAdd, DedicatedAccountIsAlwaysPrivateAndIgnoresVlansAndHardware) {
  E2E e(E2EOptions{.seed = sandbox::HaldenSeed::Dedicated});
  auto r = e.Run({"worker-add", "--cluster", "ded-prod", "--workers", "2", "--machine-type", "b2c.4x16",
                  "--public-vlan", "1502100", "--private-vlan", "1502101", "--hardware", "Metal"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "OK\n");
  ExpectOrder(e, "ded-prod", {"b2c.4x16", "", "", "private", 2, ""});
}

TEST(WorkerAdd, TraceShowsTheOrderAndTheCluster) {
  E2E e;
  auto r = e.Run({"worker-add", "--cluster", "prod-east", "--workers", "2", "--machine-type", "u2c.2x4"},
                 {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(r.status, 0) << r.out;
  // The text fixes the JSON field order and shows that unset VLANs are written as empty strings,
  // not left out. It is searched for anywhere in err because other trace output may surround it.
  EXPECT_NE(r.err.find("Adding workers {\"machineType\":\"u2c.2x4\",\"privateVlan\":\"\",\"publicVlan\":\"\","
                       "\"isolation\":\"public\",\"workerNum\":2,\"prefix\":\"\"} to cluster prod-east\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace kf::plugin::commands
