#include <deque>

#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/humanize.h"
#include "plugin/commands/output.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

std::string Bool(bool b) { return b ? "true" : "false"; }

// "* " and the update advice for `targetVersion`, in the advisory colour.
std::string ClusterUpdateAdvice(const std::string& targetVersion) {
  std::string advice = i18n::T(
      "Run cluster-update to update to version {{.TargetVersion}}. For update steps and Kubernetes version notes, "
      "see the docs: {{.ClusterReleaseNotesURL}}",
      {{"TargetVersion", targetVersion}, {"ClusterReleaseNotesURL", resources::ClusterUpdateDocsURL()}});
  return "* " + terminal::AdvisoryColor(advice);
}

}  // namespace

void ListClusters(CommandRun& run) {
  if (run.json) {
    // Read as it arrives, so the answer's text is never held beside the records; the
    // records are all kept, since a listing that fails part way prints nothing of it.
    std::deque<model::Cluster> clusters;
    resources::ApiStatus listed =
        run.endpoint->ForEachCluster([&](model::Cluster&& c) { clusters.push_back(std::move(c)); });
    if (!listed) FailWithError(listed.error(), run.ui);
    WroteJSON(run, clusters);
    return;
  }

  // Only the cells are kept, each cluster dropped once read: a large account is
  // never held whole.
  std::vector<std::vector<std::string>> rows;
  std::string pendingVersion;
  resources::ApiStatus listed = run.endpoint->ForEachCluster([&](model::Cluster&& c) {
    std::string version = c.MasterVersion;
    if (c.MasterVersion.find(c.TargetVersion) == std::string::npos) {
      version = terminal::AdvisoryColor(c.MasterVersion) + "*";
      pendingVersion = c.TargetVersion;
    }
    rows.push_back({GetDisplayParameter(c.Name), GetDisplayParameter(c.ID), GetDisplayParameter(c.State),
                    GetDisplayParameter(humanizeDate(c.CreatedDate)),
                    GetDisplayParameter(std::to_string(c.WorkerCount)), GetDisplayParameter(c.DataCenter),
                    GetDisplayParameter(version)});
  });
  if (!listed) FailWithError(listed.error(), run.ui);

  auto table = StartTable(run, {"Name", "ID", "State", "Created", "Workers", "Datacenter", "Version"});
  for (auto& row : rows) table->Add(std::move(row));
  std::vector<std::vector<std::string>>().swap(rows);
  table->Print();

  if (!pendingVersion.empty()) {
    run.ui.Say("");
    run.ui.Say(ClusterUpdateAdvice(pendingVersion));
    run.ui.Say("");
  }
}

void GetClusterDetails(CommandRun& run) {
  if (run.args.empty()) FailWithError(i18n::T("cluster name or id is required"), run.ui);
  const std::string& name = run.args[0];

  // With --json this stays false: no progress line is printed and GetCluster is called without
  // resources.
  bool showResources = false;
  if (!run.json) {
    showResources = GetFlag("showResources", run.cli);
    if (showResources) {
      run.ui.Say("Retrieving cluster %s and all it's resources...", terminal::EntityNameColor(name));
    } else {
      run.ui.Say("Retrieving cluster %s...", terminal::EntityNameColor(name));
    }
  }

  auto cluster = run.endpoint->GetCluster(name, showResources);
  if (!cluster) FailWithError(cluster.error(), run.ui);
  const model::Cluster& c = *cluster;
  if (WroteJSON(run, c)) return;

  // The same containment test as in the list, so both views agree on which clusters need an
  // update.
  bool pending = c.MasterVersion.find(c.TargetVersion) == std::string::npos;
  std::string version = VersionDetail(c.MasterVersion, c.TargetVersion, pending);

  run.ui.Ok();
  run.ui.Say("");
  Detail(run.ui, "Name:", 3, c.Name);
  Detail(run.ui, "ID:", 3, c.ID);
  Detail(run.ui, "State:", 3, c.State);
  Detail(run.ui, "Created:", 2, c.CreatedDate);
  Detail(run.ui, "Datacenter:", 2, c.DataCenter);
  Detail(run.ui, "Master URL:", 2, c.ServerURL);
  Detail(run.ui, "Ingress subdomain:", 1, c.IngressHostname);
  Detail(run.ui, "Ingress secret:", 2, c.IngressSecretName);
  Detail(run.ui, "Workers:", 2, std::to_string(c.WorkerCount));
  Detail(run.ui, "Version:", 2, version);

  if (pending) {
    run.ui.Say("");
    run.ui.Say(ClusterUpdateAdvice(c.TargetVersion));
    run.ui.Say("");
  }

  if (!c.Addons.empty()) {
    run.ui.Say("");
    run.ui.Say(terminal::HeaderColor("Addons"));
    auto table = run.ui.Table({"Name", "Enabled"});
    for (const auto& a : c.Addons) table->Add({a.Name, Bool(a.Enabled)});
    table->Print();
  }

  if (showResources && !c.VLANs.empty()) {
    run.ui.Say("");
    run.ui.Say(terminal::HeaderColor("VLANs"));
    auto table = run.ui.Table({"VLAN ID", "Subnet CIDR", "Public", "User-managed"});
    for (const auto& v : c.VLANs) {
      // One row per subnet: a VLAN with two subnets gives two rows with the same ID, and one
      // without subnets gives no row.
      for (const auto& s : v.Subnets) table->Add({v.ID, s.CIDR, Bool(s.IsPublic), Bool(s.IsBYOIP)});
    }
    table->Print();
  }
}

}  // namespace kf::plugin::commands
