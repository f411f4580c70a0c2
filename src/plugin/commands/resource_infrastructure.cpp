/*
 * Lists what the service offers to build clusters on: locations, machine types, VLANs and subnets.
 * Each handler makes its request through run.endpoint, which must be set by then, ends the command
 * on an error, and hands the result to PrintListing for JSON or a table. Machine types and VLANs
 * belong to one location, so those two handlers first settle it through RequiredDatacenter.
 */
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {
namespace {

// The location machine-types and vlans list: the first dedicated location on a
// dedicated account, else the first positional argument.
resources::ApiResult<std::string> GetDatacenterForAcct(bool dedicated, const std::vector<std::string>& args,
                                                       resources::HaldenEndpoint& endpoint) {
  // A positional argument is not looked at on a dedicated account, even when one is given.
  if (dedicated) {
    auto locations = endpoint.GetDedicatedDataCenters();
    KF_TRY(locations);
    // front() on an empty vector is undefined, so an account without locations has to become an
    // error first.
    if (locations->empty()) return Error{"The dedicated account has no location"};
    return locations->front();
  }
  if (args.empty()) return Error{"This is a public account and requires the datacenter to be specified"};
  return args.front();
}

// The location of machine-types and vlans; a missing one is a usage failure whose
// own text is not shown.
std::string RequiredDatacenter(CommandRun& run) {
  auto datacenter = GetDatacenterForAcct(run.dedicated, run.args, *run.endpoint);
  if (!datacenter) {
    // The trace is the one place where the reason survives: a failed location request and a
    // missing argument both show the user the same usage text.
    trace::Logln(datacenter.error().message);
    FailWithUsage(run.cli, run.ui);
  }
  return *datacenter;
}

}  // namespace

void ListLocations(CommandRun& run) {
  auto locations = run.dedicated ? run.endpoint->GetDedicatedDataCenters() : run.endpoint->GetDataCenters();
  if (!locations) FailWithError(locations.error(), run.ui);
  PrintListing(run, *locations, {"Location"},
               [](const std::string& location) { return std::vector<std::string>{location}; });
}

void ListMachineTypes(CommandRun& run) {
  std::string datacenter = RequiredDatacenter(run);
  auto types = run.endpoint->GetDataCenterMachineTypes(datacenter);
  if (!types) FailWithError(types.error(), run.ui);
  // The row's values must stand in the order of the headers, seven of each here. The row function
  // shapes the table alone; with --json the API result is written as it came.
  PrintListing(
      run, *types, {"Name", "Cores", "Memory", "Network Speed", "OS", "Storage", "Server Type"}, [](const auto& t) {
        return std::vector<std::string>{t.Name, t.Cores, t.Memory, t.NetworkSpeed, t.OS, t.Storage, t.ServerType};
      });
}

void ListVLANs(CommandRun& run) {
  std::string datacenter = RequiredDatacenter(run);
  auto vlans = run.endpoint->GetDataCenterVLANs(datacenter);
  if (!vlans) FailWithError(vlans.error(), run.ui);
  PrintListing(run, *vlans, {"ID", "Name", "Number", "Type", "Router"}, [](const auto& v) {
    return std::vector<std::string>{v.ID, v.Properties.Name, v.Properties.VLANNumber, v.Type,
                                    v.Properties.PrimaryRouter};
  });
}

void ListSubnets(CommandRun& run) {
  auto subnets = run.endpoint->GetSubnets();
  if (!subnets) FailWithError(subnets.error(), run.ui);
  // The "Network" column is filled from DisplayLabel, and "VLAN ID" from the subnet itself rather
  // than from its Properties.
  PrintListing(run, *subnets, {"ID", "Network", "Gateway", "VLAN ID", "Type", "Bound Cluster"}, [](const auto& s) {
    return std::vector<std::string>{s.ID,   s.Properties.DisplayLabel, s.Properties.Gateway, s.VLANID,
                                    s.Type, s.Properties.BoundCluster};
  });
}

}  // namespace kf::plugin::commands
