/*
 * Checks how the sandbox ties VLANs and subnets to clusters, through HTTP requests alone.
 * SubnetsOf gives the view from one cluster, while /subnets lists subnets with the cluster each is
 * bound to, and the tests compare the two after ordering, freeing or attaching a subnet. User
 * subnets have a list of their own, so they are followed there instead. Steps within a test build
 * on each other, as later requests expect the bindings that earlier ones left.
 */
#include "sandbox_fixture.h"

namespace kf::sandbox::testing {
namespace {

class HaldenNetworkTest : public HaldenTest {
 protected:
  nlohmann::json SubnetsOf(const std::string& cluster) {
    nlohmann::json all = nlohmann::json::array();
    auto doc = Get("/clusters/" + cluster + "?showResources=true").Json();
    // The VLAN id sits on the outer object, so each subnet is copied and tagged with it as the
    // nesting is flattened. Order is kept: VLAN by VLAN, then as listed inside.
    for (const auto& v : doc["vlans"])
      for (const auto& s : v["subnets"]) {
        auto e = s;
        e["vlan"] = v["id"];
        all.push_back(e);
      }
    return all;
  }
};

TEST_F(HaldenNetworkTest, LocationsMachineTypesAndVlans) {
  auto dcs = Get("/datacenters").Json();
  ASSERT_TRUE(dcs.is_array());
  ASSERT_FALSE(dcs.empty());
  std::string dc = dcs[0];
  auto types = Get("/datacenters/" + dc + "/machine-types").Json();
  ASSERT_FALSE(types.empty());
  // Core counts travel as JSON strings, not numbers, and so do VLAN numbers below.
  EXPECT_TRUE(types[0]["cores"].is_string());
  auto vlans = Get("/datacenters/" + dc + "/vlans").Json();
  ASSERT_EQ(vlans.size(), 2u);
  EXPECT_EQ(vlans[0]["properties"]["location"], dc);
  EXPECT_TRUE(vlans[0]["properties"]["vlan_number"].is_string());
  EXPECT_EQ(Get("/dedicated/datacenter").Json(), nlohmann::json::array());
  ExpectErrorDocument(Get("/datacenters/nowhere/machine-types"), 404, "E0007");
}

TEST_F(HaldenNetworkTest, OrderedSubnetIsBoundToTheClusterAndListed) {
  std::string id = Get("/clusters/prod-east?showResources=false").Json()["id"];
  auto before = SubnetsOf("prod-east").size();
  ASSERT_EQ(Do("POST", "/clusters/prod-east/vlans/1502101?size=16").status, 201);
  auto after = SubnetsOf("prod-east");
  ASSERT_EQ(after.size(), before + 1);
  // back() is the last subnet of the last VLAN that has any, so this relies on 1502101 being
  // listed last and on new subnets being appended.
  EXPECT_EQ(after.back()["vlan"], "1502101");
  EXPECT_EQ(after.back()["ips"].size(), 16u);
  EXPECT_FALSE(after.back()["is_public"].get<bool>());
  int bound = 0;
  // Adds 1 for a subnet with the new id that is bound to prod-east: 0 would mean missing or
  // unbound, 2 a duplicate.
  for (const auto& s : Get("/subnets").Json())
    if (s["id"] == after.back()["id"]) bound += s["properties"]["bound_cluster"] == id ? 1 : 0;
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(Do("POST", "/clusters/prod-east/vlans/1502101?size=7").status, 400);
  EXPECT_EQ(Do("POST", "/clusters/prod-east/vlans/999?size=8").status, 404);
}

TEST_F(HaldenNetworkTest, FreeSubnetCanBeAddedOnceOnly) {
  // Removing a cluster without its resources leaves its subnets free.
  std::string freed;
  // Subnets name their owner by cluster id, so the id is read while staging still exists.
  std::string stagingID = Get("/clusters/staging?showResources=false").Json()["id"];
  for (const auto& s : Get("/subnets").Json())
    if (s["properties"]["bound_cluster"] == stagingID) freed = s["id"];
  ASSERT_FALSE(freed.empty());
  ASSERT_EQ(Delete("/clusters/staging?deleteResources=false").status, 204);
  ASSERT_EQ(Put("/clusters/prod-east/subnets/" + freed, nlohmann::json(nullptr)).status, 204);
  bool attached = false;
  for (const auto& s : SubnetsOf("prod-east")) attached = attached || s["id"] == freed;
  EXPECT_TRUE(attached);
  // The subnet belongs to prod-east by now, hence the conflict; 42 matches no subnet, hence 404.
  EXPECT_EQ(Put("/clusters/legacy-batch/subnets/" + freed, nlohmann::json(nullptr)).status, 409);
  EXPECT_EQ(Put("/clusters/legacy-batch/subnets/42", nlohmann::json(nullptr)).status, 404);
}

TEST_F(HaldenNetworkTest, UserSubnetsAreAddedListedAndRemovedByEncodedCidr) {
  ASSERT_EQ(Post("/clusters/prod-east/usersubnets", {{"cidr", "192.168.10.0/24"}, {"vlan_id", "1502101"}}).status, 201);
  auto list = Get("/clusters/prod-east/usersubnets").Json();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], "1502101");
  ASSERT_EQ(list[0]["subnets"].size(), 1u);
  EXPECT_EQ(list[0]["subnets"][0]["cidr"], "192.168.10.0/24");
  EXPECT_TRUE(list[0]["subnets"][0]["is_byoip"].get<bool>());

  // The first row repeats the subnet added above. The others use ranges not yet taken, so they are
  // refused for a bad field and not as duplicates.
  struct Case {
    const char* what;
    nlohmann::json body;
    int status;
  } bad[] = {
      {"same CIDR again", {{"cidr", "192.168.10.0/24"}, {"vlan_id", "1502101"}}, 409},
      {"public VLAN", {{"cidr", "192.168.11.0/24"}, {"vlan_id", "1502100"}}, 400},
      {"not a CIDR", {{"cidr", "192.168.11.0"}, {"vlan_id", "1502101"}}, 400},
      {"octet out of range", {{"cidr", "300.1.1.0/24"}, {"vlan_id", "1502101"}}, 400},
  };
  for (const auto& c : bad) EXPECT_EQ(Post("/clusters/prod-east/usersubnets", c.body).status, c.status) << c.what;

  // %2F keeps the slash of the CIDR inside one path segment. This delete names the wrong VLAN and
  // must leave the subnet for the next one to remove.
  EXPECT_EQ(Delete("/clusters/prod-east/usersubnets/192.168.10.0%2F24/vlans/1502100").status, 404);
  ASSERT_EQ(Delete("/clusters/prod-east/usersubnets/192.168.10.0%2F24/vlans/1502101").status, 204);
  EXPECT_TRUE(Get("/clusters/prod-east/usersubnets").Json().empty());
  // the cluster's portable subnet on the same VLAN is untouched
  bool portable = false;
  for (const auto& s : SubnetsOf("prod-east")) portable = portable || s["vlan"] == "1502101";
  EXPECT_TRUE(portable);
}

}  // namespace
}  // namespace kf::sandbox::testing
