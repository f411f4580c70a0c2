/*
 * Exercises the sandbox's cluster API over HTTP, from listing and creation to updates, removal and
 * refusals. Most tests change something and then read it back with a separate request, so they
 * check the account's state and not just the reply to the change. New clusters and workers stay
 * "deploying" until Settle() is called, which lets a test look at both states. The listing tests
 * at the end change the account directly as well, to check that the listing kept between reads
 * follows it.
 */
#include <set>

#include "model/record.h"
#include "model/records_json.h"
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

using nlohmann::json;

class HaldenClustersTest : public HaldenTest {};

TEST_F(HaldenClustersTest, DefaultAccountListsLiteAndStandardClustersWithPendingUpdates) {
  auto r = Get("/clusters");
  ASSERT_EQ(r.status, 200);
  auto list = r.Json();
  ASSERT_TRUE(list.is_array());
  // Sets make the comparison independent of the listing's order. They are compared whole, so
  // adding a cluster to the default seed means changing this test.
  std::set<std::string> lite, standard, pending;
  for (const auto& c : list) {
    (c["isPaid"].get<bool>() ? standard : lite).insert(c["name"]);
    // The master version has a build suffix that the target lacks, so equality would mark every
    // cluster as pending. "1.7.4_1502" contains "1.7.4" and is up to date; "1.5.6_1500" does not
    // and is pending.
    std::string master = c["masterKubeVersion"], target = c["targetVersion"];
    if (master.find(target) == std::string::npos) pending.insert(c["name"]);
    // Compares the length alone, 24 characters, since the dates themselves may differ.
    EXPECT_EQ(c["createdDate"].get<std::string>().size(), std::string("2017-08-01T10:00:00+0000").size());
  }
  EXPECT_EQ(lite, (std::set<std::string>{"mycluster"}));
  EXPECT_EQ(standard, (std::set<std::string>{"prod-east", "staging", "legacy-batch"}));
  EXPECT_EQ(pending, (std::set<std::string>{"staging", "legacy-batch"}));
}

TEST_F(HaldenClustersTest, ClusterIsFoundByNameOrIdAndShowsVlansOnlyWhenAsked) {
  auto byName = Get("/clusters/prod-east?showResources=true").Json();
  ASSERT_EQ(byName["name"], "prod-east");
  EXPECT_FALSE(byName["vlans"].empty());
  EXPECT_EQ(byName["vlans"][0]["subnets"][0]["cidr"].get<std::string>().find('/') != std::string::npos, true);
  auto byID = Get("/clusters/" + byName["id"].get<std::string>() + "?showResources=false").Json();
  EXPECT_EQ(byID["name"], "prod-east");
  // Holds for an empty list and also for a missing key: nlohmann's operator[] adds a null for it,
  // and null counts as empty.
  EXPECT_TRUE(byID["vlans"].empty());
}

TEST_F(HaldenClustersTest, KubeVersionsHaveExactlyOneDefault) {
  auto list = Get("/kube-versions").Json();
  ASSERT_TRUE(list.is_array());
  // Requests that leave out the version rely on this default, so none or two would make their
  // result unclear.
  int defaults = 0;
  for (const auto& v : list) defaults += v["default"].get<bool>() ? 1 : 0;
  EXPECT_EQ(defaults, 1);
}

TEST_F(HaldenClustersTest, CreatedStandardClusterIsListedDeployingWithItsWorkersUntilSettled) {
  // The empty strings stand for values the user left out: the sandbox must accept them and choose
  // for itself, not look them up as a version or a VLAN.
  auto r = Post("/clusters", {{"name", "new-one"},
                              {"dataCenter", "dal10"},
                              {"noSubnet", false},
                              {"masterVersion", ""},
                              {"machineType", "b2c.4x16"},
                              {"privateVlan", ""},
                              {"publicVlan", ""},
                              {"isolation", "public"},
                              {"workerNum", 2},
                              {"prefix", ""}});
  ASSERT_EQ(r.status, 201) << r.body;
  std::string id = r.Json()["id"];
  ASSERT_FALSE(id.empty());

  // Without this flag the test would pass when the cluster is missing, since the loop would then
  // check nothing.
  bool listed = false;
  for (const auto& c : Get("/clusters").Json()) {
    if (c["name"] != "new-one") continue;
    listed = true;
    EXPECT_EQ(c["id"], id);
    EXPECT_EQ(c["state"], "deploying");
    EXPECT_EQ(c["workerCount"], 2);
    EXPECT_TRUE(c["isPaid"].get<bool>());
    EXPECT_EQ(c["masterKubeVersion"], "1.7.4_1502");  // the default version
  }
  EXPECT_TRUE(listed);
  auto workers = Get("/clusters/new-one/workers").Json();
  ASSERT_EQ(workers.size(), 2u);
  for (const auto& w : workers) {
    EXPECT_EQ(w["state"], "deploying");
    EXPECT_EQ(w["machineType"], "b2c.4x16");
  }
  halden().Settle();
  EXPECT_EQ(Get("/clusters/new-one?showResources=false").Json()["state"], "normal");
  // Uses the worker ID read before settling, so it also shows that the worker keeps its ID when
  // its state changes.
  EXPECT_EQ(Get("/workers/" + workers[0]["id"].get<std::string>()).Json()["state"], "normal");
}

TEST_F(HaldenClustersTest, CreatedLiteClusterGetsOneFreeWorker) {
  // No location is given: a cluster on the "free" machine type needs none, and that type is what
  // makes it unpaid.
  auto r = Post("/clusters", {{"name", "tiny"}, {"machineType", "free"}, {"workerNum", 1}});
  ASSERT_EQ(r.status, 201) << r.body;
  auto c = Get("/clusters/tiny?showResources=true").Json();
  EXPECT_FALSE(c["isPaid"].get<bool>());
  auto workers = Get("/clusters/tiny/workers").Json();
  ASSERT_EQ(workers.size(), 1u);
  EXPECT_EQ(workers[0]["machineType"], "free");
}

TEST_F(HaldenClustersTest, CreationRejectsBadRequests) {
  // The status tells the kinds of refusal apart: 409 for a name in use, 404 for a location that
  // doesn't exist, 400 for a value that is malformed or doesn't fit. The VLAN case uses a VLAN
  // that exists but is of the wrong kind, so a check for existence alone would let it through.
  struct Case {
    const char* what;
    json body;
    int status;
  } cases[] = {
      {"taken name", {{"name", "prod-east"}, {"machineType", "free"}}, 409},
      {"bad name", {{"name", "Bad Name"}, {"machineType", "free"}}, 400},
      {"unknown location", {{"name", "x1"}, {"dataCenter", "nowhere"}, {"machineType", "b2c.4x16"}}, 404},
      {"unknown machine type", {{"name", "x2"}, {"dataCenter", "dal10"}, {"machineType", "z9.1x1"}}, 400},
      {"unknown version", {{"name", "x3"}, {"machineType", "free"}, {"masterVersion", "0.1"}}, 400},
      {"private VLAN given as public",
       {{"name", "x4"}, {"dataCenter", "dal10"}, {"machineType", "b2c.4x16"}, {"publicVlan", "1502101"}},
       400},
  };
  auto before = Get("/clusters").Json().size();
  for (const auto& c : cases) {
    auto r = Post("/clusters", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_TRUE(r.Json().contains("incidentID")) << c.what;
  }
  // A refused request must leave nothing behind, so the count is compared once after all the
  // cases.
  EXPECT_EQ(Get("/clusters").Json().size(), before);
}

TEST_F(HaldenClustersTest, MasterUpdateMovesTheMasterAndLeavesWorkersBehind) {
  auto r = Put("/clusters/staging", {{"action", "update"}, {"version", "1.7.4"}});
  ASSERT_EQ(r.status, 204) << r.body;
  auto c = Get("/clusters/staging?showResources=false").Json();
  // The request names "1.7.4" and the master ends up on the full "1.7.4_1502".
  EXPECT_EQ(c["masterKubeVersion"], "1.7.4_1502");
  EXPECT_EQ(c["targetVersion"], "1.7.4");
  // The workers get the new target but keep running 1.5.6_1500; the gap between the two fields
  // marks them as due for their own update.
  for (const auto& w : Get("/clusters/staging/workers").Json()) {
    EXPECT_EQ(w["targetVersion"], "1.7.4");
    EXPECT_EQ(w["kubeVersion"], "1.5.6_1500");
  }
  // An update without a version goes to the default one; a downgrade is refused.
  EXPECT_EQ(Put("/clusters/staging", {{"action", "update"}, {"version", "1.5.6"}}).status, 400);
  // The master is already on 1.7.4, which is also the default, so this shows that an update to the
  // current version is accepted and only a lower one is refused.
  EXPECT_EQ(Put("/clusters/staging", {{"action", "update"}}).status, 204);
}

TEST_F(HaldenClustersTest, RemovedClusterLeavesTheListingAndFreesItsSubnets) {
  // The ID has to be read before the removal: subnets record their cluster by ID, and afterwards
  // the cluster can no longer be looked up.
  std::string id = Get("/clusters/staging?showResources=false").Json()["id"];
  ASSERT_EQ(Delete("/clusters/staging?deleteResources=false").status, 204);
  for (const auto& c : Get("/clusters").Json()) EXPECT_NE(c["name"], "staging");
  ExpectErrorDocument(Get("/clusters/staging?showResources=false"), 404, "E0006");
  for (const auto& s : Get("/subnets").Json()) EXPECT_NE(s["properties"]["bound_cluster"], id);
}

TEST_F(HaldenClustersTest, UnknownThingsAnswerNotFoundWithAnErrorDocument) {
  // The code names the kind of thing that is missing: E0006 a cluster, E0011 a worker, E0380 an
  // ALB, E0007 a location. Deleting a worker of prod-east gives E0011 because the cluster is found
  // and the search fails one step later.
  struct Case {
    const char* method;
    std::string path;
    std::string code;
  } cases[] = {
      {"GET", "/clusters/nope?showResources=false", "E0006"},
      {"GET", "/clusters/nope/workers", "E0006"},
      {"DELETE", "/clusters/nope?deleteResources=true", "E0006"},
      {"GET", "/logging/nope/loggingconfig", "E0006"},
      {"GET", "/alb/clusters/nope", "E0006"},
      {"GET", "/workers/kube-nope-w1", "E0011"},
      {"DELETE", "/clusters/prod-east/workers/kube-nope-w1", "E0011"},
      {"GET", "/alb/albs/public-nope-alb1", "E0380"},
      {"DELETE", "/alb/albs/public-nope-alb1", "E0380"},
      {"GET", "/datacenters/nowhere/vlans", "E0007"},
  };
  for (const auto& c : cases) {
    // Adds the request to failures reported inside ExpectErrorDocument, which would otherwise not
    // say which case they belong to.
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    ExpectErrorDocument(Do(c.method, c.path), 404, c.code);
  }
}

// The two requests together fix the order of work: the path is split first and its segments are
// decoded afterwards. Decoding first would turn the second path into /clusters/prod/east/workers,
// which has one segment more, instead of asking for a cluster named "prod/east".
TEST_F(HaldenClustersTest, PercentEncodedNamesAreDecoded) {
  // "prod-east" with its dash and letters percent-encoded
  EXPECT_EQ(Get("/clusters/prod%2Deast?showResources=false").Json()["name"], "prod-east");
  // a "/" inside a value stays inside its segment
  ExpectErrorDocument(Get("/clusters/prod%2Feast/workers"), 404, "E0006");
}

TEST_F(HaldenClustersTest, RequestsWithoutAValidTokenAreRefused) {
  // A second sandbox signs with a key of its own. Its token is well formed and valid for an hour,
  // so the signature is the one thing that can get it refused.
  Sandbox other(Options{.tls = false});
  struct Case {
    const char* what;
    std::string header;
  } cases[] = {
      {"no header", ""},
      {"not a bearer", "Basic Y2lyOmNpcg=="},
      {"garbage", "Bearer abc.def.ghi"},
      {"expired", "Bearer " + sandbox->MakeAccessToken(std::chrono::seconds(-30))},
      {"signed by another sandbox", "Bearer " + other.MakeAccessToken(std::chrono::hours(1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Client plain("127.0.0.1", sandbox->Port());
    httplib::Headers headers;
    // The first case must send no Authorization header at all, which is not the same as sending an
    // empty one.
    if (!c.header.empty()) headers.emplace("Authorization", c.header);
    auto r = plain.Get("/v1/clusters", headers);
    ASSERT_TRUE(r);
    ExpectErrorDocument({r->status, r->body}, 401, "E0012");
  }
  // The configuration probe stays open.
  httplib::Client plain("127.0.0.1", sandbox->Port());
  auto probe = plain.Get("/v1/config");
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->status, 200);
}

}  // namespace
}  // namespace kf::sandbox::testing

namespace kf::sandbox::testing {
namespace {

class HaldenListingTest : public HaldenTest {};

// The listing document is kept between reads; every kind of change must show in the next one.
TEST_F(HaldenListingTest, ListingFollowsEveryKindOfChange) {
  // Reads the listing anew on every call and joins name and state, so that a change of state shows
  // as well as a new cluster.
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& c : Get("/clusters").Json())
      out.insert(c["name"].get<std::string>() + ":" + c["state"].get<std::string>());
    return out;
  };
  // This first read also gives the sandbox a listing to keep, which the changes below then have to
  // replace.
  EXPECT_EQ(names().count("prod-east:normal"), 1u);
  ASSERT_EQ(Post("/clusters", {{"name", "fresh"}, {"machineType", "free"}}).status, 201);
  EXPECT_EQ(names().count("fresh:deploying"), 1u);
  halden().Settle();
  EXPECT_EQ(names().count("fresh:normal"), 1u);
  // Changes the account in place, without a request, so dropping the kept listing can't be left to
  // the request handlers.
  halden().WithAccount([](HaldenAccount& a) { a.clusters[0].cluster.State = "critical"; });
  EXPECT_EQ(names().count("mycluster:critical"), 1u);
  halden().LoadSeed(HaldenSeed::Empty);
  EXPECT_TRUE(names().empty());
}

// The listing is written a cluster at a time; it must read exactly as the whole list encoded at once.
TEST_F(HaldenListingTest, ListingTextIsTheWholeListEncoded) {
  // Builds the expected text from the account itself at the time of the call, so it follows
  // whichever seed is loaded.
  auto expected = [&] {
    model::Clusters all;
    halden().WithAccount([&](HaldenAccount& a) {
      for (const auto& hc : a.clusters) {
        all.push_back(hc.cluster);
        // The listing leaves VLANs out. They are cleared on the copy just added, and the account
        // keeps its own.
        all.back().VLANs.clear();
      }
    });
    return model::Marshal(all);
  };
  // The empty account is the edge case of writing one cluster at a time: with no first cluster,
  // the text must still be the encoding of an empty list.
  for (auto seed : {HaldenSeed::Default, HaldenSeed::Empty}) {
    halden().LoadSeed(seed);
    auto reply = Get("/clusters");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, expected());
  }
}

}  // namespace
}  // namespace kf::sandbox::testing
