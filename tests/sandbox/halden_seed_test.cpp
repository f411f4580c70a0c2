/*
 * Loads accounts into a running sandbox, from built-in seeds and from JSON, and reads the result
 * back over HTTP. A load replaces the account that the fixture set up, so each test loads first
 * and then queries. Loading reports failure through its return value, and a failed load must not
 * disturb what is there.
 */
#include <cstdio>
#include <fstream>

#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

class HaldenSeedTest : public HaldenTest {};

TEST_F(HaldenSeedTest, SeedNamesParse) {
  EXPECT_EQ(ParseHaldenSeed("default"), HaldenSeed::Default);
  EXPECT_EQ(ParseHaldenSeed("dedicated"), HaldenSeed::Dedicated);
  EXPECT_EQ(ParseHaldenSeed("empty"), HaldenSeed::Empty);
  EXPECT_EQ(ParseHaldenSeed("large"), HaldenSeed::Large);
  // Names are matched by exact case, and an unknown one gives nullopt instead of some fallback
  // seed.
  EXPECT_EQ(ParseHaldenSeed("Large"), std::nullopt);
}

TEST_F(HaldenSeedTest, EmptyAccountHasNoClustersButTheInfrastructure) {
  halden().LoadSeed(HaldenSeed::Empty);
  EXPECT_EQ(Get("/clusters").Json(), nlohmann::json::array());
  EXPECT_FALSE(Get("/datacenters").Json().empty());
  EXPECT_EQ(Get("/kube-versions").Json().size(), 3u);
}

TEST_F(HaldenSeedTest, DedicatedAccountAnswersTheProbe) {
  halden().LoadSeed(HaldenSeed::Dedicated);
  auto r = Get("/dedicated/config");
  ASSERT_EQ(r.status, 200);
  EXPECT_FALSE(r.Json()["domain"].get<std::string>().empty());
  EXPECT_FALSE(r.Json()["dnsIp"].get<std::string>().empty());
  EXPECT_FALSE(Get("/dedicated/datacenter").Json().empty());
  EXPECT_EQ(Get("/clusters").Json()[0]["name"], "ded-prod");
}

TEST_F(HaldenSeedTest, LargeAccountHasTheAskedNumberOfDistinctClusters) {
  halden().LoadSeed(HaldenSeed::Large, 1500);
  auto list = Get("/clusters").Json();
  ASSERT_EQ(list.size(), 1500u);
  // Sets drop duplicates, so 1500 entries in each prove that no id and no name repeats.
  std::set<std::string> ids, names;
  int lite = 0;
  for (const auto& c : list) {
    ids.insert(c["id"]);
    names.insert(c["name"]);
    lite += c["isPaid"].get<bool>() ? 0 : 1;
  }
  EXPECT_EQ(ids.size(), 1500u);
  EXPECT_EQ(names.size(), 1500u);
  EXPECT_GT(lite, 0);
  EXPECT_EQ(Get("/clusters/cluster-01500/workers").status, 200);
}

TEST_F(HaldenSeedTest, AccountFileIsLoadedAndBadFilesLeaveTheAccountAsItWas) {
  std::string path = ::testing::TempDir() + "halden-seed.json";
  {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSeedFile opens it.
    std::ofstream(path) << R"({"clusters":[{"id":"c0ffee","name":"from-file","isPaid":true,"dataCenter":"dal10",
      "masterKubeVersion":"1.7.4_1502","targetVersion":"1.7.4",
      "workers":[{"id":"w-1","state":"normal"},{"id":"w-2","state":"normal"}]}],
      "dedicated":{"domain":"d.example","dnsIp":"10.1.1.1"},
      "messages":[{"id":"m","message":"hello"}]})";
  }
  Status loaded = halden().LoadSeedFile(path);
  ASSERT_TRUE(loaded) << loaded.error().message;
  auto c = Get("/clusters/c0ffee?showResources=false").Json();
  EXPECT_EQ(c["name"], "from-file");
  // The file states no workerCount; the 2 comes from its two workers.
  EXPECT_EQ(c["workerCount"], 2);
  EXPECT_EQ(Get("/workers/w-2").status, 200);
  EXPECT_EQ(Get("/dedicated/config").status, 200);
  EXPECT_EQ(Get("/messages").Json()[0]["message"], "hello");

  // In turn: broken syntax, a top level that is not an object, a cluster without an id, and a
  // count of the wrong type.
  for (const char* bad : {"{", "[]", R"({"clusters":[{"name":"no-id"}]})",
                          R"({"clusters":[{"id":"x","name":"y","workerCount":"two"}]})"}) {
    EXPECT_FALSE(halden().LoadSeedJSON(bad)) << bad;
  }
  EXPECT_FALSE(halden().LoadSeedFile(path + ".missing"));
  // After five failed loads, four documents and a missing path, the account still has its one
  // cluster.
  EXPECT_EQ(Get("/clusters").Json().size(), 1u);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kf::sandbox::testing
