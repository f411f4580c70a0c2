// clusters and cluster-get, end to end against the sandbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <set>

#include "cluster_test_support.h"
#include "halden.h"
#include "plugin/commands/humanize.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using kf::testing::E2EOptions;
using testing::AdviceBlock;
using testing::RequestsTo;
using testing::TableText;

// The rows of the default account, with the dates worded as now.
std::vector<std::vector<std::string>> DefaultRows() {
  // The dates are worded relative to the present, so the rows are built when a test needs them and
  // not kept as constants. An asterisk after the version marks a pending update.
  return {
      {"mycluster", "a3f1c9e27b5d4e0f8c6b2d1e9f0a7c34", "normal", humanizeDate("2017-08-01T10:00:00+0000"), "1",
       "mil01", "1.7.4_1502"},
      {"prod-east", "5e8d2b7c41f94a6e9d3c0b1a2f7e6d58", "normal", humanizeDate("2017-07-12T08:31:02+0000"), "3",
       "dal10", "1.7.4_1502"},
      {"staging", "c7b3e1d94a2f4c8b9e5d6a0f1b2c3d47", "normal", humanizeDate("2017-06-20T14:05:44+0000"), "2", "fra02",
       "1.5.6_1500*"},
      {"legacy-batch", "d2a9f7c15e3b4d6a8c0e1f2b3a4d5e69", "warning", humanizeDate("2017-03-02T09:12:40+0000"), "2",
       "tok02", "1.5.6_1500*"},
  };
}

const std::vector<std::string> kHeaders = {"Name", "ID", "State", "Created", "Workers", "Datacenter", "Version"};

TEST(Clusters, TableMarksPendingUpdatesAndAdvisesTheLaterTarget) {
  E2E e;
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 0);
  // staging (to 1.7.4) and legacy-batch (to 1.8.2) both wait; the later one in the list names the advice
  EXPECT_EQ(r.out, "OK\n" + TableText(kHeaders, DefaultRows()) + AdviceBlock("1.8.2"));
  EXPECT_EQ(r.err, "");
}

TEST(Clusters, SilentDropsOkAndBlanksTheHeader) {
  E2E e;
  auto r = e.Run({"clusters", "-s"});
  EXPECT_EQ(r.status, 0);
  // Silent mode leaves out OK and the column names only; the rows and the update advice stay.
  EXPECT_EQ(r.out, TableText(std::vector<std::string>(7, ""), DefaultRows()) + AdviceBlock("1.8.2"));
}

TEST(Clusters, EmptyValuesShowAsDash) {
  E2E e;
  // Keeps mycluster alone and empties two of its cells. With no target version left in the
  // account, the advice block has to disappear as well.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    a.clusters.resize(1);
    a.clusters[0].cluster.State = "";
    a.clusters[0].cluster.DataCenter = "";
    a.clusters[0].cluster.TargetVersion = "";  // nothing pending
  });
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 0);
  // Cells 2 and 5 are State and Datacenter, the two emptied above.
  auto row = DefaultRows()[0];
  row[2] = "-";
  row[5] = "-";
  EXPECT_EQ(r.out, "OK\n" + TableText(kHeaders, {row}));
}

TEST(Clusters, AccountWithoutClusters) {
  E2E e(E2EOptions{.seed = sandbox::HaldenSeed::Empty});
  auto table = e.Run({"clusters"});
  EXPECT_EQ(table.status, 0);
  // Without clusters the header is still printed, and no advice follows it.
  EXPECT_EQ(table.out, "OK\n" + TableText(kHeaders, {}));
  auto json = e.Run({"clusters", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "[]");
}

TEST(Clusters, JsonIsTheListAloneIndentedByFourWithoutNewline) {
  E2E e;
  auto r = e.Run({"clusters", "--json"});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.rfind("[\n    {\n        \"", 0), 0u) << r.out;
  // Two clusters have updates pending, yet the output ends with the bracket: the JSON form carries
  // neither advice nor a newline.
  EXPECT_EQ(r.out.back(), ']');
  auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc.size(), 4u);
  EXPECT_EQ(doc[0]["name"], "mycluster");
  EXPECT_EQ(doc[3]["targetVersion"], "1.8.2");
}

TEST(Clusters, LongJsonListingIsTheWholeTextToTheByte) {
  E2E e;
  e.halden().LoadSeed(sandbox::HaldenSeed::Large, 3000);
  model::Clusters listed;
  // The expected text is built from the sandbox's own records rather than from a stored file, so
  // it follows the seed.
  for (const auto& hc : e.halden().Snapshot().clusters) {
    listed.push_back(hc.cluster);
    listed.back().VLANs.clear();  // the listing leaves them out
  }
  const std::string want = model::MarshalIndent(listed, "", "    ");
  // The bound is 2 shifted left by 20, or 2,097,152 bytes. A shorter text could pass without
  // testing output that is written in pieces.
  ASSERT_GT(want.size(), std::size_t{2} << 20) << "long enough to reach the output in many pieces";
  auto r = e.Run({"clusters", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.size(), want.size());
  // The form with both end iterators stops at the shorter text, so a cut-off output still gives a
  // valid position.
  auto differ = std::mismatch(r.out.begin(), r.out.end(), want.begin(), want.end());
  // A plain truth check with the offset is used because a failing EXPECT_EQ would print both
  // texts, megabytes long.
  EXPECT_TRUE(r.out == want) << "first difference at byte " << (differ.first - r.out.begin());
}

TEST(Clusters, JsonOfAListingThatFailsPartWayIsTheFailureAlone) {
  // HTTP/1.1 alone: through nghttpx the cut connection would reach the client as a stream error.
  E2E e(E2EOptions{.http1Only = true});
  // The body ends inside the name of the second cluster, and the connection is then dropped, so
  // the client meets the end of the data in the middle of a string.
  sandbox::Answer cut{200, R"([{"id":"c1","name":"a"},{"id":"c2","name":"cut)"};
  cut.dropConnection = true;
  struct Case {
    std::string name;
    sandbox::Answer answer;
    std::string failure;
  };
  // In each case at least one complete cluster comes before the fault, and none of them may be
  // printed. The offset counts from 0: the first cluster fills 1 to 22, the comma is 23, the
  // second cluster fills 24 to 34, the blank is 35 and x is 36.
  const Case cases[] = {
      {"garbage after two clusters",
       {200, R"([{"id":"c1","name":"a"},{"id":"c2"} x])"},
       "parse error at offset 36: invalid character 'x' after array element"},
      {"a mismatch in the third cluster",
       {200, R"([{"id":"c1"},{"id":"c2"},{"id":"c3","workerCount":"two"}])"},
       "json: cannot unmarshal string into field Cluster.workerCount of type int"},
      {"cut off in the second cluster", cut, "unexpected EOF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the answer of the previous case, so that only the one set on the next line applies.
    e.sandbox().ClearScripts();
    e.sandbox().Script("GET", "/v1/clusters", c.answer);
    auto r = e.Run({"clusters", "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\n" + c.failure + "\n\n\n");
  }
}

TEST(Clusters, ServiceErrorIsPrintedWithItsIncidentAndNothingElse) {
  E2E e;
  e.sandbox().Script("GET", "/v1/clusters",
                     {500, R"({"incidentID":"inc-77","code":"E0001","description":"Internal error.","recoveryCLI":"",)"
                           R"("recoveryUI":"","type":"Internal"})"});
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 1);
  // The empty recovery texts leave no trace: the code follows the description directly, and the
  // incident ID has its own line.
  EXPECT_EQ(r.out, "FAILED\n\nInternal error. (E0001)\nIncident ID: inc-77\n\n");
}

TEST(Clusters, ExpiredTokenIsRenewedOnceBeforeTheListing) {
  E2EOptions o;
  // A negative lifetime makes the token expired from the start, so the test does not have to wait.
  o.tokenLifetime = std::chrono::seconds(-60);
  E2E e(o);
  auto before = nlohmann::json::parse(kf::testing::ReadFileText(e.HostFile()));
  auto r = e.Run({"clusters", "--json"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out).size(), 4u);
  int refreshes = 0;
  // The comparison adds 1 for each renewal request and 0 for the others.
  for (const auto& req : e.sandbox().Requests()) refreshes += req.path == "/oidc/token";
  EXPECT_EQ(refreshes, 1);
  auto after = nlohmann::json::parse(kf::testing::ReadFileText(e.HostFile()));
  EXPECT_NE(after["IAMToken"], before["IAMToken"]) << "the renewed token is written back for the host";
  EXPECT_NE(after["IAMRefreshToken"], before["IAMRefreshToken"]);
  std::string renewed = after["IAMToken"];
  // A renewal is of use only if the listing is sent with the new token, so each request for it
  // must carry the one written to the host file.
  for (const auto& req : RequestsTo(e, "GET", "/v1/clusters")) EXPECT_EQ(req.Header("Authorization"), renewed);
}

// The release libcurl asks for HTTP/2 by ALPN: every exchange of a run (endpoint probe,
// token renewal, the listing) speaks what the sandbox offers, HTTP/1.1 when that is all.
TEST(Clusters, EveryExchangeSpeaksTheProtocolOffered) {
  for (bool http1Only : {false, true}) {
    // The expired token is there to force a renewal, so that this exchange is checked along with
    // the other two.
    E2E e({.tokenLifetime = std::chrono::seconds(-60), .http1Only = http1Only});
    SCOPED_TRACE(e.ExpectedProtocol());
    auto r = e.Run({"clusters", "-s"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::set<std::string> paths;
    for (const auto& req : e.sandbox().Requests()) {
      paths.insert(req.path);
      EXPECT_EQ(req.protocol, e.ExpectedProtocol()) << req.method << " " << req.target;
    }
    // Makes sure that all three exchanges took place; without it the protocol check above would
    // also pass for a run that skipped one. In a set the count is 1 however often a path was asked
    // for.
    for (const char* path : {"/v1/config", "/oidc/token", "/v1/clusters"}) EXPECT_EQ(paths.count(path), 1u) << path;
  }
}

TEST(ClusterFrame, HostWithoutAccountFailsBeforeAnyRequest) {
  E2E e;
  auto host = nlohmann::json::parse(kf::testing::ReadFileText(e.HostFile()));
  // An empty GUID alone counts as having no account; the rest of the host file, tokens included,
  // is left in place.
  host["Account"]["GUID"] = "";
  kf::testing::WriteFileText(e.HostFile(), host.dump());
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\nThe client is not yet configured. Run `cir login`.\n\n\n");
  EXPECT_TRUE(e.APIRequests().empty());
}

TEST(ClusterFrame, DedicatedAnswerIsAskedOnceAndCached) {
  E2E e;
  ASSERT_EQ(e.Run({"kube-versions"}).status, 0);
  ASSERT_EQ(e.Run({"kube-versions"}).status, 0);
  // The second run finds the answer in the settings file and does not ask again.
  EXPECT_EQ(RequestsTo(e, "GET", "/v1/dedicated/config").size(), 1u);
  auto settings = nlohmann::json::parse(kf::testing::ReadFileText(e.SettingsFile()));
  // The answer is kept as the text "false", not as a JSON boolean.
  EXPECT_EQ(settings["api-is-dedicated"], "false");
}

// The expected details of staging, shared by the plain and the --showResources tests. The word
// SERVER marks the place of the master URL, which is read from the running sandbox and put in by
// WithServer. It is written as a std::string because two string literals cannot be joined with +.
std::string StagingDetails() {
  return "OK\n"
         "\n"
         "Name:\t\t\tstaging\n"
         "ID:\t\t\tc7b3e1d94a2f4c8b9e5d6a0f1b2c3d47\n"
         "State:\t\t\tnormal\n"
         "Created:\t\t2017-06-20T14:05:44+0000\n"
         "Datacenter:\t\tfra02\n"
         "Master URL:\t\t" +
         std::string("SERVER") +
         "\n"
         "Ingress subdomain:\tstaging.us-south.containers.orvex.example\n"
         "Ingress secret:\t\tstaging\n"
         "Workers:\t\t2\n"
         "Version:\t\t1.5.6_1500* (1.7.4 latest)\n" +
         AdviceBlock("1.7.4") + "\nAddons\n" +
         TableText({"Name", "Enabled"}, {{"kube-dashboard", "true"}, {"heapster", "true"}, {"istio", "false"}});
}

std::string WithServer(std::string text, const std::string& server) {
  // Replaces the six letters of the first SERVER. The text must contain the word: otherwise find
  // returns npos and replace throws out_of_range.
  text.replace(text.find("SERVER"), 6, server);
  return text;
}

TEST(ClusterGet, DetailLinesAdviceAndAddons) {
  E2E e;
  std::string server = e.halden().FindCluster("staging")->cluster.ServerURL;
  auto r = e.Run({"cluster-get", "staging"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Retrieving cluster staging...\n" + WithServer(StagingDetails(), server));
  auto get = RequestsTo(e, "GET", "/v1/clusters/staging");
  ASSERT_EQ(get.size(), 1u);
  // The query parameter is sent even when the flag is absent, with the value false.
  EXPECT_EQ(get[0].target, "/v1/clusters/staging?showResources=false");
}

TEST(ClusterGet, ShowResourcesAddsTheSubnetsOfEachVlan) {
  E2E e;
  auto staging = *e.halden().FindCluster("staging");
  ASSERT_EQ(staging.cluster.VLANs.size(), 2u);
  auto r = e.Run({"cluster-get", "staging", "--showResources"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::vector<std::string>> rows;
  // One row for each subnet, in the order of the VLANs, so a VLAN without subnets adds none. The
  // last column is "false" for these seeded subnets.
  for (const auto& v : staging.cluster.VLANs)
    for (const auto& s : v.Subnets) rows.push_back({v.ID, s.CIDR, s.IsPublic ? "true" : "false", "false"});
  // Guards the comparison below: if the seed lost its subnets, both tables would be empty and
  // would still agree.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(r.out, "Retrieving cluster staging and all it's resources...\n" +
                       WithServer(StagingDetails(), staging.cluster.ServerURL) + "\nVLANs\n" +
                       TableText({"VLAN ID", "Subnet CIDR", "Public", "User-managed"}, rows));
}

TEST(ClusterGet, VlansWithoutSubnetsGiveTheHeadingAndAnEmptyTable) {
  E2E e;
  // The VLANs themselves stay and only their subnets go, so the section has a heading but no rows.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    for (auto& hc : a.clusters)
      for (auto& v : hc.cluster.VLANs) v.Subnets.clear();
  });
  auto r = e.Run({"cluster-get", "prod-east", "--showResources"});
  EXPECT_EQ(r.status, 0);
  std::string tail = "\nVLANs\n" + TableText({"VLAN ID", "Subnet CIDR", "Public", "User-managed"}, {});
  // Has to stop the test when the output is shorter than the tail: the unsigned subtraction on the
  // next line would wrap, and substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
}

TEST(ClusterGet, LiteClusterWithoutIngressOrPendingUpdate) {
  E2E e;
  // Cluster 0 is mycluster. Without add-ons the whole section is left out, heading included,
  // unlike the VLANs section, which keeps its heading when empty.
  e.halden().WithAccount([](sandbox::HaldenAccount& a) { a.clusters[0].cluster.Addons.clear(); });
  auto r = e.Run({"cluster-get", "mycluster"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\nIngress subdomain:\t-\nIngress secret:\t\t-\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nVersion:\t\t1.7.4_1502\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Run cluster-update"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Addons"), std::string::npos) << r.out;
  std::string last = "\nVersion:\t\t1.7.4_1502\n";
  // The version line also ends the output, which rules out advice, add-ons and other sections
  // together.
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << "nothing after the detail lines";
}

TEST(ClusterGet, JsonAsksWithoutResourcesAndPrintsOnlyTheRecord) {
  E2E e;
  auto r = e.Run({"cluster-get", "staging", "--json", "--showResources"});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.rfind("{\n    \"", 0), 0u) << r.out;
  EXPECT_EQ(r.out.back(), '}');
  // The parse would fail if the "Retrieving cluster" line or a table came with the record.
  EXPECT_EQ(nlohmann::json::parse(r.out)["name"], "staging");
  auto get = RequestsTo(e, "GET", "/v1/clusters/staging");
  ASSERT_EQ(get.size(), 1u);
  // --json takes precedence over --showResources: the request still says false.
  EXPECT_EQ(get[0].target, "/v1/clusters/staging?showResources=false");
}

TEST(ClusterGet, UnknownClusterPrintsTheErrorRecordWithItsIncident) {
  E2E e;
  auto r = e.Run({"cluster-get", "nope"});
  EXPECT_EQ(r.status, 1);
  // A pattern is used because the incident ID, 32 hexadecimal digits, differs from run to run.
  // regex_match has to cover the whole output, so extra text before or after it fails as well.
  std::regex want(
      "Retrieving cluster nope\\.\\.\\.\nFAILED\n\nThe specified cluster could not be found\\.  Run 'cir kf "
      "clusters' to list the clusters of your account\\. \\(E0006\\)\nIncident ID: [0-9a-f]{32}\n\n");
  EXPECT_TRUE(std::regex_match(r.out, want)) << r.out;
}

TEST(ClusterGet, MissingArgumentFailsWithoutARequest) {
  E2E e;
  auto r = e.Run({"cluster-get"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\nCluster name or id is required.\n\n\n");
  // The prefix also covers the path of a single cluster, so an empty name must not turn into a
  // request for the listing either.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/clusters").empty());
}

}  // namespace
}  // namespace kf::plugin::commands
