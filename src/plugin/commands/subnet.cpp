/*
 * Creates subnets for a cluster, attaches existing ones, and adds or removes the user's own. Each
 * handler checks its argument count, sends one changing request and prints OK; an error ends the
 * command before that. Removal needs a lookup first, because the user names a CIDR and a VLAN
 * while the service wants the subnet's ID.
 */
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

// An exact count, so a surplus argument is a usage failure too.
void RequireArgs(const CommandRun& run, std::size_t count) {
  if (run.args.size() != count) FailWithUsage(run.cli, run.ui);
}

}  // namespace

void CreateClusterSubnet(CommandRun& run) {
  RequireArgs(run, 3);
  const std::string& size = run.args[1];
  // Exact texts: "08" or "16 " are not sizes the service offers.
  if (!StringInSlice(size, {"8", "16", "32", "64"})) {
    FailWithError(
        i18n::T("The size of the portable subnet requested to be created is invalid. It should be 8, 16, 32 or 64."),
        run.ui);
  }
  if (auto status = run.endpoint->CreateClusterSubnet(run.args[0], size, run.args[2]); !status)
    FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

void AddClusterSubnet(CommandRun& run) {
  RequireArgs(run, 2);
  if (auto status = run.endpoint->AddClusterSubnet(run.args[0], run.args[1]); !status)
    FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

void AddClusterUserSubnet(CommandRun& run) {
  RequireArgs(run, 3);
  // Filled by position: the CIDR, then the VLAN, the same argument order that
  // RemoveClusterUserSubnet reads.
  model::UserSubnet subnet{run.args[1], run.args[2]};
  if (auto status = run.endpoint->AddClusterUserSubnet(run.args[0], subnet); !status)
    FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

void RemoveClusterUserSubnet(CommandRun& run) {
  RequireArgs(run, 3);
  const std::string& cluster = run.args[0];
  const std::string& cidr = run.args[1];
  const std::string& vlan = run.args[2];

  auto vlans = run.endpoint->GetClusterUserSubnet(cluster);
  if (!vlans) FailWithError(vlans.error(), run.ui);

  // Only user-managed subnets may be removed this way; the last match wins.
  std::string subnetID;
  // A subnet counts when its VLAN's ID, its CIDR and IsBYOIP all agree. If the CIDR matches but
  // IsBYOIP is false, subnetID stays empty and the command fails below without a removal request.
  for (const auto& v : *vlans) {
    if (v.ID != vlan) continue;
    for (const auto& s : v.Subnets) {
      if (s.CIDR == cidr && s.IsBYOIP) subnetID = s.ID;
    }
  }
  if (subnetID.empty())
    FailWithError(i18n::T("cidr or vlan incorrect {{.ClusterID}}", {{"ClusterID", cluster}}), run.ui);

  if (auto status = run.endpoint->RmClusterUserSubnet(cluster, subnetID, vlan); !status)
    FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
