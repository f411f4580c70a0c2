/*
 * Lists locations, machine types, VLANs and subnets, each by one fetch that ends the run on
 * failure and then prints either JSON or a table. The JSON branch returns before StartTable, which
 * keeps "OK" out of JSON output. Machine types and VLANs first need a location, which comes from
 * the account when it is dedicated and from the first argument when it is not.
 */
#include "plugin/commands/common.h"
#include "plugin/commands/resource_commands.h"

namespace kf::plugin::commands {
namespace {

// "OK" and the headers, or with -s a header row of empty texts and no "OK".
std::unique_ptr<terminal::Table> StartTable(ResourceRun& run, const std::vector<std::string>& headers) {
  if (run.silent) {
    trace::Logln("Set header to blank");
    // The row keeps one empty text per header, so the column count still matches the rows added
    // later.
    return run.ui.Table(std::vector<std::string>(headers.size(), ""));
  }
  run.ui.Ok();
  return run.ui.Table(headers);
}

// The location of machine-types and vlans; a missing one is a usage failure whose
// own text is not shown.
std::string RequiredDatacenter(ResourceRun& run) {
  auto datacenter = GetDatacenterForAcct(run.dedicated, run.args, run.endpoint);
  if (!datacenter) {
    trace::Logln(datacenter.error());
    // FailWithUsage does not return, so the dereference below is reached only with a value.
    FailWithUsage(run.cli, run.ui);
  }
  return *datacenter;
}

}  // namespace

// A dedicated account uses the first location the service returns and ignores the arguments.
// Failures come back as an Error, leaving the caller to decide how to end the run.
Result<std::string> GetDatacenterForAcct(bool dedicated, const std::vector<std::string>& args,
                                         resources::HaldenEndpoint& endpoint) {
  if (dedicated) {
    auto locations = endpoint.GetDedicatedDataCenters();
    if (!locations) return Error{locations.error()};
    // front() on an empty list is undefined, hence the check.
    if (locations->empty()) return Error{"The dedicated account has no location"};
    return locations->front();
  }
  if (args.empty()) return Error{"This is a public account and requires the datacenter to be specified"};
  return args.front();
}

// Arguments play no part here; the account kind alone selects which list is fetched.
void ListLocations(ResourceRun& run) {
  auto locations = run.dedicated ? run.endpoint.GetDedicatedDataCenters() : run.endpoint.GetDataCenters();
  if (!locations) FailWithError(locations.error(), run.ui);
  if (run.json) {
    WriteJSON(*locations, run.ui);
    return;
  }
  auto table = StartTable(run, {"Location"});
  for (const auto& location : *locations) table->Add({location});
  table->Print();
}

void ListMachineTypes(ResourceRun& run) {
  std::string datacenter = RequiredDatacenter(run);
  auto types = run.endpoint.GetDataCenterMachineTypes(datacenter);
  if (!types) FailWithError(types.error(), run.ui);
  if (run.json) {
    WriteJSON(*types, run.ui);
    return;
  }
  auto table = StartTable(run, {"Name", "Cores", "Memory", "Network Speed", "OS", "Storage", "Server Type"});
  for (const auto& t : *types) table->Add({t.Name, t.Cores, t.Memory, t.NetworkSpeed, t.OS, t.Storage, t.ServerType});
  table->Print();
}

void ListVLANs(ResourceRun& run) {
  std::string datacenter = RequiredDatacenter(run);
  auto vlans = run.endpoint.GetDataCenterVLANs(datacenter);
  if (!vlans) FailWithError(vlans.error(), run.ui);
  if (run.json) {
    WriteJSON(*vlans, run.ui);
    return;
  }
  auto table = StartTable(run, {"ID", "Name", "Number", "Type", "Router"});
  // ID and Number are separate columns: the first is the record's own, the second comes from its
  // properties.
  for (const auto& v : *vlans)
    table->Add({v.ID, v.Properties.Name, v.Properties.VLANNumber, v.Type, v.Properties.PrimaryRouter});
  table->Print();
}

// Needs no location, unlike the two listings above.
void ListSubnets(ResourceRun& run) {
  auto subnets = run.endpoint.GetSubnets();
  if (!subnets) FailWithError(subnets.error(), run.ui);
  if (run.json) {
    WriteJSON(*subnets, run.ui);
    return;
  }
  auto table = StartTable(run, {"ID", "Network", "Gateway", "VLAN ID", "Type", "Bound Cluster"});
  for (const auto& s : *subnets)
    table->Add({s.ID, s.Properties.DisplayLabel, s.Properties.Gateway, s.VLANID, s.Type, s.Properties.BoundCluster});
  table->Print();
}

}  // namespace kf::plugin::commands
