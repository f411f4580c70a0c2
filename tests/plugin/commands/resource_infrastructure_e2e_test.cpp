// locations, machine-types, vlans and subnets, end to end against the sandbox.
#include <gtest/gtest.h>

#include "cluster_test_support.h"
#include "halden.h"
#include "model/record.h"
#include "model/records_json.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using kf::testing::E2EOptions;
using testing::RequestsTo;
using testing::TableText;

// Same order as the cells MachineRows builds; a column moved in one has to move in the other.
const std::vector<std::string> kMachineHeaders = {"Name", "Cores",   "Memory",     "Network Speed",
                                                  "OS",   "Storage", "Server Type"};
const std::vector<std::string> kVlanHeaders = {"ID", "Name", "Number", "Type", "Router"};
const std::vector<std::string> kSubnetHeaders = {"ID", "Network", "Gateway", "VLAN ID", "Type", "Bound Cluster"};

std::vector<std::vector<std::string>> MachineRows(const std::vector<model::MachineType>& types) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& t : types)
    rows.push_back({t.Name, t.Cores, t.Memory, t.NetworkSpeed, t.OS, t.Storage, t.ServerType});
  return rows;
}

// Name, VLANNumber and PrimaryRouter come from the nested Properties, ID and Type from the record
// itself; the cells follow kVlanHeaders.
std::vector<std::vector<std::string>> VlanRows(const std::vector<model::VLAN>& vlans) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& v : vlans)
    rows.push_back({v.ID, v.Properties.Name, v.Properties.VLANNumber, v.Type, v.Properties.PrimaryRouter});
  return rows;
}

// Covers just the fixed start of the usage text. Callers test rfind(prefix, 0) == 0, which holds
// only when the output begins with the prefix, so the description after the dash may change
// freely.
std::string UsageStart(const std::string& command) {
  return "FAILED\nIncorrect Usage.\n\nNAME:\n    " + command + " - ";
}

// kServiceErrorOut is this body as the commands print it: description, code in parentheses, then
// the incident ID, with the type left out. The two constants have to change together.
const std::string kServiceError =
    R"({"incidentID":"inc-9","code":"E0002","description":"Infrastructure is down.","type":"Internal"})";
const std::string kServiceErrorOut = "FAILED\n\nInfrastructure is down. (E0002)\nIncident ID: inc-9\n\n";

TEST(Locations, StandardAndDedicatedAccountsListTheirOwnLocations) {
  E2E standard;
  auto r = standard.Run({"locations"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText({"Location"}, {{"dal10"}, {"dal12"}, {"fra02"}, {"mil01"}, {"tok02"}}));
  EXPECT_EQ(RequestsTo(standard, "GET", "/v1/datacenters").size(), 1u);

  E2E dedicated(E2EOptions{.seed = sandbox::HaldenSeed::Dedicated});
  auto d = dedicated.Run({"locations"});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, "OK\n" + TableText({"Location"}, {{"dal10"}, {"dal12"}}));
  // A dedicated account reads its locations from /v1/dedicated/datacenter, so the general list
  // must stay unasked.
  EXPECT_TRUE(RequestsTo(dedicated, "GET", "/v1/datacenters").empty());
}

TEST(Locations, JsonAndSilentForms) {
  E2E e;
  auto json = e.Run({"locations", "--json"});
  EXPECT_EQ(json.status, 0);
  // The JSON form has neither the "OK" line nor a newline after the closing bracket.
  EXPECT_EQ(json.out, "[\n    \"dal10\",\n    \"dal12\",\n    \"fra02\",\n    \"mil01\",\n    \"tok02\"\n]");
  auto silent = e.Run({"locations", "-s"});
  EXPECT_EQ(silent.status, 0);
  // Silent drops the "OK" line and blanks the header text, but the rows stay in a table of the
  // same shape.
  EXPECT_EQ(silent.out, TableText({""}, {{"dal10"}, {"dal12"}, {"fra02"}, {"mil01"}, {"tok02"}}));
}

TEST(MachineTypes, ListsTheLocationInOrderIncludingDeprecatedTypes) {
  E2E e;
  auto types = e.halden().Snapshot().machineTypes["fra02"];
  // Without a deprecated type in the seed, the table comparison could not show that such types are
  // kept. The check also stops on an empty list, because any_of over nothing is false.
  ASSERT_TRUE(std::any_of(types.begin(), types.end(), [](auto& t) { return t.Deprecated; }));
  auto r = e.Run({"machine-types", "fra02"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kMachineHeaders, MachineRows(types)));
  EXPECT_EQ(RequestsTo(e, "GET", "/v1/datacenters/fra02/machine-types").size(), 1u);
}

TEST(MachineTypes, JsonIsTheReceivedList) {
  E2E e;
  auto types = e.halden().Snapshot().machineTypes["dal12"];
  auto r = e.Run({"machine-types", "dal12", "--json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, model::MarshalIndent(types, "", "    "));
}

TEST(LocationListings, StandardAccountWithoutLocationFailsWithUsageBeforeAnyRequest) {
  for (std::string command : {"machine-types", "vlans"}) {
    for (bool json : {false, true}) {
      // A fresh sandbox for each combination, so the request check below sees this run alone.
      E2E e;
      std::vector<std::string> args = {command};
      if (json) args.push_back("--json");
      auto r = e.Run(args);
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_EQ(r.out.rfind(UsageStart(command), 0), 0u) << r.out;
      EXPECT_EQ(r.out.find("public account"), std::string::npos) << r.out;
      EXPECT_TRUE(RequestsTo(e, "GET", "/v1/datacenters").empty()) << command;
    }
  }
}

TEST(LocationListings, DedicatedAccountUsesItsFirstLocationAndIgnoresTheArgument) {
  E2E e(E2EOptions{.seed = sandbox::HaldenSeed::Dedicated});
  auto account = e.halden().Snapshot();
  auto types = e.Run({"machine-types", "tok02"});
  EXPECT_EQ(types.status, 0);
  // The argument was tok02, yet the rows are those of dal10, the first of the account's own
  // locations.
  EXPECT_EQ(types.out, "OK\n" + TableText(kMachineHeaders, MachineRows(account.machineTypes["dal10"])));
  auto vlans = e.Run({"vlans"});
  EXPECT_EQ(vlans.status, 0);
  EXPECT_EQ(vlans.out, "OK\n" + TableText(kVlanHeaders, VlanRows(account.vlans["dal10"])));
  EXPECT_TRUE(RequestsTo(e, "GET", "/v1/datacenters/tok02").empty());
}

TEST(LocationListings, DedicatedAccountWithoutLocationsOrTheirListFailsWithUsage) {
  // Two ways to be left without a location: the list request fails with a 500, or it succeeds and
  // is empty. Both must end in the same usage text, so the service's own error does not open the
  // output. Passing dal10, a location the dedicated seed otherwise has, does not help either.
  for (bool scriptedError : {false, true}) {
    E2E e(E2EOptions{.seed = sandbox::HaldenSeed::Dedicated});
    if (scriptedError) e.sandbox().Script("GET", "/v1/dedicated/datacenter", {500, kServiceError});
    else e.halden().WithAccount([](sandbox::HaldenAccount& a) { a.dedicatedDatacenters.clear(); });
    for (std::string command : {"machine-types", "vlans"}) {
      auto r = e.Run({command, "dal10"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out.rfind(UsageStart(command), 0), 0u) << r.out;
    }
    // Checked after the inner loop, so it covers the runs of both commands.
    EXPECT_TRUE(RequestsTo(e, "GET", "/v1/datacenters/").empty());
  }
}

TEST(Vlans, ListsTheFirstLocationOfSeveralArguments) {
  E2E e;
  auto vlans = e.halden().Snapshot().vlans["mil01"];
  auto r = e.Run({"vlans", "mil01", "dal10"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kVlanHeaders, VlanRows(vlans)));
  EXPECT_EQ(RequestsTo(e, "GET", "/v1/datacenters/dal10").size(), 0u);
}

TEST(Vlans, EmptyPropertiesStayEmptyRatherThanDashes) {
  E2E e;
  e.halden().WithAccount([](sandbox::HaldenAccount& a) {
    // One VLAN is enough, and lets the expected table be written as a single literal row.
    a.vlans["dal10"].resize(1);
    a.vlans["dal10"][0].Properties.Name = "";
    a.vlans["dal10"][0].Properties.PrimaryRouter = "";
  });
  auto v = e.halden().Snapshot().vlans["dal10"][0];
  auto r = e.Run({"vlans", "dal10"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kVlanHeaders, {{v.ID, "", v.Properties.VLANNumber, v.Type, ""}}));
}

TEST(Subnets, TableAndSilentTable) {
  E2E e;
  auto subnets = e.halden().Snapshot().subnets;
  // With no subnets, expected and printed tables would agree without testing a single cell.
  ASSERT_FALSE(subnets.empty());
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : subnets)
    rows.push_back(
        {s.ID, s.Properties.DisplayLabel, s.Properties.Gateway, s.VLANID, s.Type, s.Properties.BoundCluster});
  auto r = e.Run({"subnets"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "OK\n" + TableText(kSubnetHeaders, rows));
  auto silent = e.Run({"subnets", "-s"});
  EXPECT_EQ(silent.status, 0);
  // Six blank headers, one for each column of kSubnetHeaders.
  EXPECT_EQ(silent.out, TableText(std::vector<std::string>(6, ""), rows));
  auto json = e.Run({"subnets", "--json"});
  EXPECT_EQ(json.out, model::MarshalIndent(subnets, "", "    "));
}

TEST(InfrastructureListings, ServiceErrorsEndTheCommandWithTheirText) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  // The subnets case carries --json to show that a failure is printed as the same plain text in
  // JSON mode. Each case scripts its error in its own sandbox, so one path's failure cannot reach
  // the next case.
  for (const auto& c : std::vector<Case>{{{"locations"}, "/v1/datacenters"},
                                         {{"machine-types", "dal10"}, "/v1/datacenters/dal10/machine-types"},
                                         {{"vlans", "dal10"}, "/v1/datacenters/dal10/vlans"},
                                         {{"subnets", "--json"}, "/v1/subnets"}}) {
    E2E e;
    e.sandbox().Script("GET", c.path, {500, kServiceError});
    auto r = e.Run(c.args);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.out, kServiceErrorOut) << c.path;
  }
}

TEST(InfrastructureListings, UnknownLocationIsTheServiceError) {
  E2E e;
  // Nothing is scripted here: the error is the sandbox's own answer to a location it does not
  // have, so only the sentence with the name is matched, not the whole output.
  auto r = e.Run({"vlans", "xyz99"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("The specified location could not be found: xyz99"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kf::plugin::commands
