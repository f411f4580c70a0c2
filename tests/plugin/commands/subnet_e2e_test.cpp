// The subnet commands end to end: argument checks, what is sent and the user-subnet search.
#include <gtest/gtest.h>

#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::OnlyBody;
using testing::RequestsTo;

// The ID behind the name prod-east. Commands are run with the name, while Bind finds the cluster
// by this ID and the create and add tests expect it in BoundCluster.
const std::string kProdID = "5e8d2b7c41f94a6e9d3c0b1a2f7e6d58";
// The whole output of a search that finds nothing, compared with equality, so the closing line
// breaks count too.
const std::string kCidrIncorrect =
    "FAILED\nNo such CIDR belonging to the specified private VLAN id is bound to this cluster. Run cir kf cluster-get "
    "prod-east --showResources and verify the CIDR and VLAN id.\n\n\n";

// Requests that change subnets (the common frame's own reads are left out).
std::size_t SubnetChanges(const E2E& e) {
  // Counts POST, PUT and DELETE alike: whatever is not a GET and has a path starting with
  // /v1/clusters/. The rfind call with position 0 is a prefix test.
  std::size_t n = 0;
  for (const auto& r : e.APIRequests())
    if (r.method != "GET" && r.path.rfind("/v1/clusters/", 0) == 0) ++n;
  return n;
}

// Reads from a snapshot and returns the ID by value, so it outlives the snapshot. An unknown data
// center throws from at(), but the index is not checked. In dal10, index 0 is the public VLAN and
// 1 the private one.
std::string Vlan(E2E& e, const std::string& dc, int index) { return e.halden().Snapshot().vlans.at(dc)[index].ID; }

// Binds user-managed (or provider) subnets to prod-east directly in the service.
void Bind(E2E& e, const std::string& vlan, const std::string& id, const std::string& cidr, bool byoip) {
  // The edit runs on the sandbox's own account data, so no request is recorded and the request
  // counts in the tests stay those of the command under test.
  e.halden().WithAccount([&](sandbox::HaldenAccount& a) {
    for (auto& hc : a.clusters) {
      if (hc.cluster.ID != kProdID) continue;
      model::SubnetConfigField f;
      f.ID = id;
      f.CIDR = cidr;
      f.IsBYOIP = byoip;
      // A VLAN entry that is already there takes the subnet at its end, and the return leaves the
      // lambda. Without it the code below would add a second entry for the same VLAN. Repeated
      // calls thus keep their order: 1700902 and then 1700903 stand in that order under the
      // private VLAN.
      for (auto& v : hc.cluster.VLANs)
        if (v.ID == vlan) return v.Subnets.push_back(f);
      // Reached when no entry has this VLAN ID. The loop over VLANs has ended by then, so growing
      // the vector cannot invalidate its iterators.
      hc.cluster.VLANs.push_back({vlan, {f}});
    }
  });
}

// Covers too few and too many arguments. All cases share one sandbox, so the request checks after
// the loop speak for all of them together.
TEST(Subnet, WrongArgumentCountsFailWithUsageBeforeAnyCall) {
  E2E e;
  const std::vector<std::vector<std::string>> cases = {
      {"cluster-subnet-create", "prod-east", "16"},
      {"cluster-subnet-create", "prod-east", "16", "1502100", "extra"},
      {"cluster-subnet-add", "prod-east", "1600001", "extra"},
      {"cluster-subnet-add", "prod-east"},
      {"cluster-user-subnet-add", "prod-east", "10.20.30.0/24"},
      {"cluster-user-subnet-rm", "prod-east", "10.20.30.0/24", "1502101", "extra"},
      {"cluster-user-subnet-rm"},
  };
  for (const auto& args : cases) {
    // The command name is not counted, so the last case is traced as "with 0 arguments".
    SCOPED_TRACE(args[0] + " with " + std::to_string(args.size() - 1) + " arguments");
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("cir kf " + args[0] + " <cluster name or id>"), std::string::npos) << r.out;
  }
  EXPECT_EQ(SubnetChanges(e), 0u);
  // SubnetChanges leaves out GET requests, so the listing that cluster-user-subnet-rm reads before
  // a removal needs its own check.
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/clusters/prod-east/usersubnets").empty());
}

// The size is matched as text, not as a number: "08" and "16.0" equal allowed sizes in value and "
// 16" differs by a blank, yet all are refused. "128" and "4" lie just outside the allowed range.
TEST(Subnet, CreateAcceptsOnlyTheExactSizes) {
  E2E e;
  const std::string vlan = Vlan(e, "dal10", 0);
  for (const std::string size : {"08", "128", "", " 16", "16.0", "4"}) {
    SCOPED_TRACE("size '" + size + "'");
    auto r = e.Run({"cluster-subnet-create", "prod-east", size, vlan});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "FAILED\nThe size of the portable subnet requested to be created is invalid. It should be 8, 16, 32 or "
              "64.\n\n\n");
  }
  EXPECT_EQ(SubnetChanges(e), 0u);

  // Taken after the refused sizes, so the growth by one seen below belongs to the accepted call
  // alone.
  auto before = e.halden().Snapshot().subnets.size();
  auto ok = e.Run({"cluster-subnet-create", "prod-east", "16", vlan, "-s"});
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out, "OK\n");
  auto sent = RequestsTo(e, "POST", "/v1/clusters/prod-east/vlans/");
  ASSERT_EQ(sent.size(), 1u);
  // The target includes the query string. The VLAN goes into the path and the size into the query.
  EXPECT_EQ(sent[0].target, "/v1/clusters/prod-east/vlans/" + vlan + "?size=16");
  // The new subnet is expected at the end of the list, with as many addresses as the size asked
  // for and bound by cluster ID although the command was given the name.
  auto after = e.halden().Snapshot().subnets;
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back().IPAddresses.size(), 16u);
  EXPECT_EQ(after.back().Properties.BoundCluster, kProdID);
}

// The arguments pass the local checks here, so the refusals come from the service. Their text
// follows a blank line after FAILED, unlike the local size error, which follows directly.
// Comparing the start alone leaves the rest of the message open.
TEST(Subnet, CreateAndAddReportServiceErrors) {
  E2E e;
  auto badVlan = e.Run({"cluster-subnet-create", "prod-east", "8", "999"});
  EXPECT_EQ(badVlan.status, 1);
  EXPECT_EQ(badVlan.out.rfind("FAILED\n\nThe VLAN 999 could not be found in your account.", 0), 0u) << badVlan.out;

  auto unknown = e.Run({"cluster-subnet-add", "prod-east", "42"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe subnet 42 could not be found in your account.", 0), 0u) << unknown.out;

  auto noCluster = e.Run({"cluster-subnet-add", "nope", "42"});
  EXPECT_EQ(noCluster.status, 1);
  EXPECT_EQ(noCluster.out.rfind("FAILED\n\nThe specified cluster could not be found.", 0), 0u) << noCluster.out;
}

TEST(Subnet, AddBindsAnExistingSubnet) {
  E2E e;
  std::string id;
  // Puts an unbound private subnet into the account. The ID is also stored in the outer variable,
  // so the command and the expected path use the same value.
  e.halden().WithAccount([&](sandbox::HaldenAccount& a) {
    model::Subnet s;
    s.ID = id = "1699001";
    s.Type = "private";
    s.VLANID = a.vlans.at("dal10")[1].ID;
    s.Properties.NetworkIdentifier = "10.140.0.0";
    s.Properties.CIDR = "29";
    a.subnets.push_back(s);
  });
  auto r = e.Run({"cluster-subnet-add", "prod-east", id});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "OK\n");
  ASSERT_EQ(RequestsTo(e, "PUT", "/v1/clusters/prod-east/subnets/" + id).size(), 1u);
  // The subnet was appended last, so back() is the one just bound. This shows that the service's
  // state changed, beyond the PUT having been sent.
  EXPECT_EQ(e.halden().Snapshot().subnets.back().Properties.BoundCluster, kProdID);
}

TEST(Subnet, UserSubnetAddSendsCidrAndVlanAsGiven) {
  E2E e;
  const std::string vlan = Vlan(e, "dal10", 1);
  auto r = e.Run({"cluster-user-subnet-add", "prod-east", "10.20.30.0/24", vlan});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "OK\n");
  // Read before the second add below, which sends another POST to the same path.
  auto body = OnlyBody<model::UserSubnet>(e, "POST", "/v1/clusters/prod-east/usersubnets");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->CIDR, "10.20.30.0/24");
  EXPECT_EQ(body->VLANID, vlan);

  // No local check of the form: the service's refusal is what the user sees.
  auto bad = e.Run({"cluster-user-subnet-add", "prod-east", "not-a-cidr", vlan});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out.rfind("FAILED\n\nThe subnet CIDR not-a-cidr is not valid.", 0), 0u) << bad.out;
  // Two POSTs, one per run: the malformed CIDR did reach the service.
  EXPECT_EQ(RequestsTo(e, "POST", "/v1/clusters/prod-east/usersubnets").size(), 2u);
}

// A removal needs the CIDR, the VLAN and the user-managed flag to match within the cluster's
// listing. The subnet ID for the DELETE comes from that listing, as the user never gives it.
TEST(Subnet, UserSubnetRmSearchesTheListing) {
  struct Case {
    std::string what;
    std::string cidr;
    int vlanIndex;        // of dal10: 0 public, 1 private
    std::string removed;  // the subnet ID removed, or empty for the failure
  };
  const std::vector<Case> cases = {
      {"user-managed subnet on its VLAN", "10.20.30.0/24", 1, "1700900"},
      {"the right CIDR on another VLAN", "10.20.30.0/24", 0, ""},
      {"a provider subnet is not user-managed", "10.50.0.0/29", 1, ""},
      {"another spelling of the CIDR", "10.20.030.0/24", 1, ""},
      {"the last of several matches", "10.60.0.0/26", 1, "1700903"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sandbox per case, because a removal changes the listing and the request counts would
    // add up.
    E2E e;
    const std::string priv = Vlan(e, "dal10", 1), pub = Vlan(e, "dal10", 0);
    Bind(e, priv, "1700900", "10.20.30.0/24", true);
    Bind(e, priv, "1700901", "10.50.0.0/29", false);
    Bind(e, priv, "1700902", "10.60.0.0/26", true);
    Bind(e, priv, "1700903", "10.60.0.0/26", true);
    // Gives the public VLAN a user-managed subnet of its own, so the case with the wrong VLAN
    // meets a filled entry with another CIDR and not just a missing VLAN.
    Bind(e, pub, "1700904", "10.70.0.0/26", true);
    const std::string vlan = c.vlanIndex == 1 ? priv : pub;

    auto r = e.Run({"cluster-user-subnet-rm", "prod-east", c.cidr, vlan});
    // One read of the listing is expected whether or not the search succeeds.
    EXPECT_EQ(RequestsTo(e, "GET", "/v1/clusters/prod-east/usersubnets").size(), 1u);
    auto deletes = RequestsTo(e, "DELETE", "/v1/clusters/");
    if (c.removed.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, kCidrIncorrect);
      EXPECT_TRUE(deletes.empty());
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, "OK\n");
      ASSERT_EQ(deletes.size(), 1u);
      EXPECT_EQ(deletes[0].target, "/v1/clusters/prod-east/usersubnets/" + c.removed + "/vlans/" + vlan);
    }
  }
}

// The two places where the service can refuse: reading the listing, after which no DELETE may
// follow, and the removal itself.
TEST(Subnet, UserSubnetRmReportsListingAndRemovalErrors) {
  E2E e;
  auto unknown = e.Run({"cluster-user-subnet-rm", "nope", "10.20.30.0/24", "1"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified cluster could not be found.", 0), 0u) << unknown.out;
  EXPECT_TRUE(RequestsTo(e, "DELETE", "/v1/clusters/").empty());

  const std::string priv = Vlan(e, "dal10", 1);
  // The subnet has to be in the listing. Otherwise the search would end with the local CIDR
  // message and the scripted answer would not be reached.
  Bind(e, priv, "1700900", "10.20.30.0/24", true);
  e.sandbox().Script("DELETE", "/v1/clusters/prod-east/usersubnets/1700900/vlans/" + priv,
                     {409, R"({"incidentID":"i-1","code":"E0409","description":"Try later."})"});
  auto failed = e.Run({"cluster-user-subnet-rm", "prod-east", "10.20.30.0/24", priv});
  EXPECT_EQ(failed.status, 1);
  // The service's description comes first, then its code in brackets, then the incident ID on a
  // line of its own.
  EXPECT_EQ(failed.out.rfind("FAILED\n\nTry later. (E0409)\nIncident ID: i-1\n", 0), 0u) << failed.out;
}

}  // namespace
}  // namespace kf::plugin::commands
