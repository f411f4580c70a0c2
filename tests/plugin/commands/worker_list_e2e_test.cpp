// workers and worker-get end to end against the sandbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "halden.h"
#include "worker_test_support.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::kUsagePrefix;
using testing::LegacyWorker;
using testing::ProdWorker;
using testing::RequestsTo;
using testing::SeededWorkers;
using testing::TableText;
using testing::WorkerAdvice;

// The order must match the cells that Row returns. The tests below reach single cells by index,
// with 1 for Public IP and 4 for State.
const std::vector<std::string> kHeaders = {"ID",    "Public IP", "Private IP", "Machine Type",
                                           "State", "Status",    "Version"};

// Status and version are passed in because the table does not show them as the record holds them:
// they may carry an asterisk, and the version is given as it is displayed, such as "1.7.4_1502".
std::vector<std::string> Row(const model::Worker& w, const std::string& status, const std::string& version) {
  return {w.ID, w.PublicIP, w.PrivateIP, w.MachineType, w.State, status, version};
}

// Goes with the asterisk on an error status. The test below expects it after the update advice.
const std::string kErrorNote = "* Execute `worker-get` for more details on error status.\n";

TEST(Workers, TableOfUpToDateWorkers) {
  E2E e;
  auto seeded = SeededWorkers(e, "prod-east");
  ASSERT_EQ(seeded.size(), 3u);
  std::vector<std::vector<std::string>> rows;
  // The seeded workers supply the plain cells, while the status and version shown are spelled out,
  // so the display form itself is under test.
  for (const auto& w : seeded) rows.push_back(Row(w, "Ready", "1.7.4_1502"));

  auto r = e.Run({"workers", "prod-east"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kHeaders, rows));

  auto silent = e.Run({"workers", "prod-east", "-s"});
  EXPECT_EQ(silent.status, 0);
  // With -s the OK line and the heading texts go, but the rows stay. Seven empty headings stand
  // for the seven columns, so the layout is still computed with them.
  EXPECT_EQ(silent.out, TableText(std::vector<std::string>(7, ""), rows));
}

TEST(Workers, ErrorAndPendingUpdateMarkTheirCellsAndAddBothNotesAdviceFirst) {
  E2E e;
  auto seeded = SeededWorkers(e, "legacy-batch");
  ASSERT_EQ(seeded.size(), 2u);
  // the last argument names the cluster
  auto r = e.Run({"workers", "prod-east", "legacy-batch"});
  EXPECT_EQ(r.status, 0);
  // A pending update marks the version cell and an error marks the status cell. The second worker
  // has both, so both notes follow the table.
  EXPECT_EQ(r.out,
            "OK\n" +
                TableText(kHeaders, {Row(seeded[0], "Ready", "1.5.6_1500*"), Row(seeded[1], "error*", "1.5.6_1500*")}) +
                "\n" + WorkerAdvice("1.8.2") + "\n" + kErrorNote);
  // A single request, for the last cluster named: the first name is not looked up.
  auto asked = RequestsTo(e, "GET", "/v1/clusters/");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].path, "/v1/clusters/legacy-batch/workers");
}

// Two workers wait for different versions and the advice names one of them. Targets 1.8.0 and
// 1.8.2 give 1.8.2, the target of the later worker in the list.
TEST(Workers, LaterPendingWorkerNamesTheAdviceAndEmptyCellsShowDash) {
  E2E e;
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    auto& workers = a.clusters[1].workers;  // prod-east
    workers[0].TargetVersion = "1.8.0";
    workers[2].TargetVersion = "1.8.2";
    workers[1].PublicIP = "";
    workers[1].State = "";
  });
  // Read after the edit, so the middle worker's public IP and state are empty here too. The test
  // then puts the dashes into the expected row by hand.
  auto seeded = SeededWorkers(e, "prod-east");
  auto r = e.Run({"workers", "prod-east"});
  EXPECT_EQ(r.status, 0);
  // This worker's target was left alone, so its version has no asterisk between two rows that do.
  auto middle = Row(seeded[1], "Ready", "1.7.4_1502");
  middle[1] = "-";
  middle[4] = "-";
  EXPECT_EQ(r.out, "OK\n" +
                       TableText(kHeaders, {Row(seeded[0], "Ready", "1.7.4_1502*"), middle,
                                            Row(seeded[2], "Ready", "1.7.4_1502*")}) +
                       "\n" + WorkerAdvice("1.8.2"));
}

// Parsing the whole output proves that no OK line or note surrounds the list. The check of its
// start fixes the four-space indent and that the ID is the first key, and the output must not end
// with a line break.
TEST(Workers, JsonIsTheListAlone) {
  E2E e;
  auto r = e.Run({"workers", "legacy-batch", "--json"});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_NE(r.out.back(), '\n');
  EXPECT_EQ(r.out.rfind("[\n    {\n        \"id\": \"" + LegacyWorker(1) + "\"", 0), 0u) << r.out;
  auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[1]["errorMessage"], "The worker node cannot reach the Kubernetes master.");
}

TEST(Workers, Failures) {
  E2E e;
  auto none = e.Run({"workers"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out.rfind(kUsagePrefix, 0), 0u) << none.out;
  // Without a cluster name the command must stop at the usage text. The unknown name below does go
  // to the service, which supplies the message.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/clusters/").empty());

  auto unknown = e.Run({"workers", "nope"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified cluster could not be found.", 0), 0u) << unknown.out;
}

// Builds the nine lines shown for any worker. Short labels are followed by two tabs and longer
// ones by one. The version is passed ready for display, since a pending update adds to it.
std::string Details(const model::Worker& w, const std::string& version) {
  return "ID:\t\t" + w.ID + "\nState:\t\t" + w.State + "\nStatus:\t\t" + w.Status + "\nPrivate VLAN:\t" +
         w.PrivateVlan + "\nPublic VLAN:\t" + w.PublicVlan + "\nPrivate IP:\t" + w.PrivateIP + "\nPublic IP:\t" +
         w.PublicIP + "\nHardware:\t" + w.Isolation + "\nVersion:\t" + version + "\n";
}

// The second argument has no effect: worker-get takes the first, whereas workers takes the last.
TEST(WorkerGet, NineDetailLinesForAHealthyWorker) {
  E2E e;
  auto w = SeededWorkers(e, "prod-east").at(0);
  auto r = e.Run({"worker-get", w.ID, "ignored"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Retrieving worker " + w.ID + "...\nOK\n" + Details(w, "1.7.4_1502"));
}

TEST(WorkerGet, ErrorDetailsAndPendingUpdate) {
  E2E e;
  auto w = SeededWorkers(e, "legacy-batch").at(1);
  auto r = e.Run({"worker-get", w.ID});
  EXPECT_EQ(r.status, 0);
  // The status is printed as the record holds it, without the asterisk it has in the table. The
  // version takes both the mark and the target, "1.5.6_1500* (1.8.2 latest)". The error text
  // follows as a tenth line, then the advice between blank lines.
  EXPECT_EQ(r.out, "Retrieving worker " + w.ID + "...\nOK\n" + Details(w, "1.5.6_1500* (1.8.2 latest)") +
                       "Details:\tThe worker node cannot reach the Kubernetes master.\n\n" + WorkerAdvice("1.8.2") +
                       "\n");
}

TEST(WorkerGet, EmptyValuesShowDash) {
  E2E e;
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    auto& w = a.clusters[0].workers[0];  // mycluster, a lite one: no VLANs
    w.Isolation = "";
  });
  auto w = SeededWorkers(e, "mycluster").at(0);
  // The test depends on this worker having no VLANs. Should the seed change, it stops here and not
  // at a puzzling difference in the output.
  ASSERT_TRUE(w.PrivateVlan.empty());
  auto r = e.Run({"worker-get", w.ID});
  EXPECT_EQ(r.status, 0);
  // Changes the local copy, so that Details builds the expected text with dashes where the service
  // holds empty values.
  w.PrivateVlan = w.PublicVlan = w.Isolation = "-";
  EXPECT_EQ(r.out, "Retrieving worker " + w.ID + "...\nOK\n" + Details(w, "1.7.4_1502"));
}

// As with the list, --json prints the bare record: neither the "Retrieving worker" line nor OK
// comes first.
TEST(WorkerGet, JsonIsTheRecordAlone) {
  E2E e;
  auto r = e.Run({"worker-get", ProdWorker(2), "--json"});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.rfind("{\n    \"id\": \"" + ProdWorker(2) + "\",\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.back(), '\n');
  EXPECT_EQ(nlohmann::json::parse(r.out)["machineType"], "b2c.4x16");
}

TEST(WorkerGet, Failures) {
  E2E e;
  auto none = e.Run({"worker-get"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out.rfind(kUsagePrefix, 0), 0u) << none.out;
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/workers/").empty());

  // The announcement is printed before the request, so it stands ahead of FAILED here, while the
  // failure of workers starts with FAILED.
  auto unknown = e.Run({"worker-get", "w-nope"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(
      unknown.out.rfind("Retrieving worker w-nope...\nFAILED\n\nThe specified worker node could not be found.", 0), 0u)
      << unknown.out;
}

// Blanks the account GUID in the host's file and expects reading and changing commands alike to
// stop with the same login hint.
TEST(WorkerFrame, HostWithoutAccountFailsBeforeAnyRequest) {
  E2E e;
  // The file is parsed, changed in one field and written back, so everything else in the host
  // configuration stays valid and the GUID is the sole cause of the failure.
  auto host = nlohmann::json::parse(kf::testing::ReadFileText(e.HostFile()));
  host["Account"]["GUID"] = "";
  kf::testing::WriteFileText(e.HostFile(), host.dump());
  for (std::vector<std::string> args : {std::vector<std::string>{"workers", "prod-east"},
                                        {"worker-get", ProdWorker(1)},
                                        {"worker-rm", "prod-east", ProdWorker(1), "-f"},
                                        {"worker-add", "--cluster", "prod-east"}}) {
    SCOPED_TRACE(args[0]);
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\nThe client is not yet configured. Run `cir login`.\n\n\n");
  }
  // Looks at every recorded request, not at one path, and covers all four commands since they
  // share the sandbox.
  EXPECT_TRUE(e.APIRequests().empty());
}

}  // namespace
}  // namespace kf::plugin::commands
