// cluster-create end to end: lite, standard and dedicated orders, the --file
// settings, and the order in which its checks fail.
#include <gtest/gtest.h>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using kf::testing::E2EOptions;
using testing::OnlyBody;
using testing::RequestsTo;

// Expected whenever --machine-type is left out, and printed before the later checks, so it also
// appears in runs that then fail on the hardware or the name.
const std::string kLite =
    "The machine-type flag was not specified. So a lite cluster with default parameters will be created. To "
    "customize the parameters, create a standard cluster and include all required flags.\n";
const std::string kDefaultWorkers = "Number of workers was not specified. Using default: 1.\n";

// The cases fill this by position, so the order of the members matters: {"c", "", "free", "", "",
// "public", "", 1} sets name, machineType, isolation and workers. Seven strings in a row mean that
// a swapped pair still compiles.
struct Want {
  std::string name, dataCenter, machineType, publicVlan, privateVlan, isolation, masterVersion;
  std::int64_t workers = 0;
  bool noSubnet = false;
};

// Compares the order as it was sent, not as the sandbox stored it. ASSERT_TRUE leaves only this
// helper when there is no body, which protects the dereferences below while the calling test goes
// on.
void ExpectConfig(const E2E& e, const Want& w) {
  auto sent = OnlyBody<model::ClusterConfig>(e, "POST", "/v1/clusters");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Name, w.name);
  EXPECT_EQ(sent->DataCenter, w.dataCenter);
  EXPECT_EQ(sent->NoSubnet, w.noSubnet);
  EXPECT_EQ(sent->MasterVersion, w.masterVersion);
  EXPECT_EQ(sent->Workers.MachineType, w.machineType);
  EXPECT_EQ(sent->Workers.PublicVlan, w.publicVlan);
  EXPECT_EQ(sent->Workers.PrivateVlan, w.privateVlan);
  EXPECT_EQ(sent->Workers.Isolation, w.isolation);
  EXPECT_EQ(sent->Workers.WorkerNum, w.workers);
  // No case sets a worker prefix, so it has to be empty throughout.
  EXPECT_EQ(sent->Workers.Prefix, "");
}

TEST(ClusterCreate, OrdersFromFlags) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string out;
    Want want;
  };
  // The hardware flag is sent under other words: dedicated becomes the isolation "private", shared
  // becomes "public". A lite order gets "public" without the flag.
  const std::vector<Case> cases = {
      {"lite: free machine, public isolation, one worker, no worker message",
       {"--name", "c"},
       "Creating cluster...\n" + kLite + "OK\n",
       {"c", "", "free", "", "", "public", "", 1}},
      {"standard with every flag",
       {"--name", "std1", "--machine-type", "u2c.2x4", "--location", "dal10", "--public-vlan", "1502100",
        "--private-vlan", "1502101", "--workers", "3", "--hardware", "dedicated", "--kube-version", "1.8",
        "--no-subnet"},
       "Creating cluster...\nOK\n",
       {"std1", "dal10", "u2c.2x4", "1502100", "1502101", "private", "1.8", 3, true}},
      {"standard without a count gets the default and says so; hardware case does not matter",
       {"--name", "std2", "--machine-type", "u2c.2x4", "--location", "dal10", "--hardware", "SHARED"},
       "Creating cluster...\n" + kDefaultWorkers + "OK\n",
       {"std2", "dal10", "u2c.2x4", "", "", "public", "", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh E2E for each case, so that the order read by ExpectConfig is the one from this run
    // and not one from an earlier case.
    E2E e;
    std::vector<std::string> args = {"cluster-create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    ExpectConfig(e, c.want);
    // The sandbox accepted the order as well, so the cluster now exists under its name.
    EXPECT_TRUE(e.halden().FindCluster(c.want.name).has_value());
  }
}

// Several cases break more than one rule, and the output shows which check came first: location
// for a standard order, then hardware, then the name. A run stops at the first one that fails.
TEST(ClusterCreate, FailedChecksInTheirOrder) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string out;  // up to the usage help, when there is one
    // True for failures that end in the command's help, which are compared by their start only;
    // the others are compared whole.
    bool usage;
  };
  const std::string creating = "Creating cluster...\n";
  const std::vector<Case> cases = {
      {"standard without location, even without a name",
       {"--machine-type", "u2c.2x4"},
       creating + "location is required.\nFAILED\nIncorrect Usage.\n\nNAME:\n    cluster-create - ",
       true},
      {"unknown hardware before the missing name",
       {"--hardware", "metal"},
       creating + kLite + "Hardware type incorrect: metal\nFAILED\nHardware type: dedicated or shared.\n\n\n",
       false},
      {"missing name last",
       {"--machine-type", "u2c.2x4", "--location", "dal10", "--workers", "2"},
       creating + "Cluster name or id is required.\nFAILED\nIncorrect Usage.\n\nNAME:\n    cluster-create - ",
       true},
      {"a name of blanks is no name",
       {"--name", "   "},
       creating + kLite + "Cluster name or id is required.\nFAILED\nIncorrect Usage.\n\nNAME:\n    cluster-create - ",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    E2E e;
    std::vector<std::string> args = {"cluster-create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    // The help text is long, so only its beginning and one of its flags are looked for. The
    // messages without help are short enough to match exactly.
    if (c.usage) {
      EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
      EXPECT_NE(r.out.find("--machine-type value"), std::string::npos) << "the command's help follows";
    } else {
      EXPECT_EQ(r.out, c.out);
    }
    // "Creating cluster..." is printed before the checks, so only the absence of a POST proves
    // that nothing was ordered.
    EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters").empty());
  }
}

// The trace goes to standard error. The second search ends after the data center, so it fixes the
// first two fields of the record but leaves the rest of it open.
TEST(ClusterCreate, TraceShowsThePaidOrderAndTheRecordSent) {
  E2E e;
  auto r = e.Run({"cluster-create", "--name", "std3", "--machine-type", "u2c.2x4", "--location", "dal10"},
                 {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.err.find("Account is paid, VLAN and data center will be sent in request\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Creating cluster {\"name\":\"std3\",\"dataCenter\":\"dal10\""), std::string::npos) << r.err;
}

// The default account already has a mycluster, so this lite order passes the local checks and is
// refused by the service. The incident ID is not known in advance, so the comparison stops just
// before it.
TEST(ClusterCreate, ServiceRefusalIsPrintedAsItsRecord) {
  E2E e;
  auto r = e.Run({"cluster-create", "--name", "mycluster"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("Creating cluster...\n" + kLite +
                            "FAILED\n\nA cluster with the name mycluster already exists. (E0004)\nIncident ID: ",
                        0),
            0u)
      << r.out;
}

TEST(ClusterCreate, FileSettingsWithFlagsOverriding) {
  E2E e;
  std::string file = e.home() + "/cluster.yml";
  // The file calls the worker count workerNum although the flag is --workers. The quotes around
  // the VLANs and the version make YAML treat them as text, not as numbers.
  kf::testing::WriteFileText(file,
                             "name: from-file\n"
                             "location: fra02\n"
                             "no-subnet: true\n"
                             "machine-type: b2c.4x16\n"
                             "private-vlan: \"1502105\"\n"
                             "public-vlan: \"1502104\"\n"
                             "hardware: dedicated\n"
                             "workerNum: 2\n"
                             "kube-version: \"1.7\"\n"
                             "cluster: ignored\n");
  // the flags win over the file's keys; no flag can turn the file's no-subnet back off
  auto r = e.Run({"cluster-create", "--file", file, "--name", "other", "--workers", "4"});
  EXPECT_EQ(r.status, 0) << r.out;
  // Neither the lite message nor the default-worker message appears, because the file supplies the
  // machine type and a count is given.
  EXPECT_EQ(r.out, "Creating cluster...\nOK\n");
  // From the flags come "other" instead of from-file and 4 workers instead of 2; everything else
  // is the file's, with its hardware "dedicated" sent as "private".
  ExpectConfig(e, {"other", "fra02", "b2c.4x16", "1502104", "1502105", "private", "1.7", 4, true});
}

// The missing file is named together with --name c, which alone would be enough for a lite order,
// so the empty request list proves that the command does not carry on with the flags only.
TEST(ClusterCreate, FileThatCannotBeReadOrDecodedEndsTheCommand) {
  E2E e;
  auto missing = e.Run({"cluster-create", "--file", e.home() + "/none.yml", "--name", "c"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("Creating cluster...\nFAILED\n", 0), 0u) << missing.out;
  EXPECT_NE(missing.out.find("none.yml"), std::string::npos) << missing.out;

  std::string bad = e.home() + "/bad.yml";
  // The bracket opens a list that is never closed, so the file exists and can be read but is not
  // valid YAML.
  kf::testing::WriteFileText(bad, "name: [unclosed\n");
  auto broken = e.Run({"cluster-create", "--file", bad});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out.rfind("Creating cluster...\nFAILED\n", 0), 0u) << broken.out;
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters").empty());
}

TEST(ClusterCreate, DedicatedAccount) {
  E2E e(E2EOptions{.seed = sandbox::HaldenSeed::Dedicated});
  // The empty list leaves the flag out, the other asks for "free". A dedicated account has no lite
  // clusters, so both get the same refusal and no lite message. The element type is spelled out
  // because a bare {} gives nothing to deduce it from.
  for (auto machine : std::vector<std::vector<std::string>>{{}, {"--machine-type", "free"}}) {
    std::vector<std::string> args = {"cluster-create", "--name", "c"};
    args.insert(args.end(), machine.begin(), machine.end());
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Creating cluster...\nFAILED\nParameter --machine-type is required\n\n\n");
  }
  // Has to stand before the successful order below, which adds a POST of its own.
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/clusters").empty());

  // location, VLANs and hardware are not for a dedicated account to choose
  auto r = e.Run({"cluster-create", "--name", "ded1", "--machine-type", "u2c.2x4", "--location", "dal10",
                  "--public-vlan", "1", "--hardware", "bogus"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Creating cluster...\n" + kDefaultWorkers + "OK\n");
  // The location and VLAN given on the command line arrive empty, and the isolation is "private"
  // whatever --hardware says. "bogus" would have failed on the default account but is not even
  // checked here.
  ExpectConfig(e, {"ded1", "", "u2c.2x4", "", "", "private", "", 1});
}

}  // namespace
}  // namespace kf::plugin::commands
