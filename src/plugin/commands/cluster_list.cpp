#include "plugin/commands/cluster_commands.h"
#include "plugin/commands/common.h"
#include "plugin/commands/humanize.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {

std::string ClusterUpdateAdvice(const std::string& targetVersion) {
  std::string advice = i18n::T(
      "Run cluster-update to update to version {{.TargetVersion}}. For update steps and Kubernetes version notes, "
      "see the docs: {{.ClusterReleaseNotesURL}}",
      {{"TargetVersion", targetVersion}, {"ClusterReleaseNotesURL", resources::ClusterUpdateDocsURL()}});
  return "* " + terminal::AdvisoryColor(advice);
}

void ListClusters(ClusterRun& run) {
  if (run.json) {
    auto clusters = run.endpoint.GetAllClusters();
    if (!clusters) FailWithError(clusters.error(), run.ui);
    WriteJSON(*clusters, run.ui);
    return;
  }

  // Only the cells are kept, each cluster dropped once read: a large account is
  // never held whole.
  std::vector<std::vector<std::string>> rows;
  std::string pendingVersion;
  Status listed = run.endpoint.ForEachCluster([&](model::Cluster&& c) {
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

  std::unique_ptr<terminal::Table> table;
  if (run.silent) {
    trace::Logln("Set header to blank");
    table = run.ui.Table(std::vector<std::string>(7, ""));
  } else {
    run.ui.Ok();
    table = run.ui.Table({"Name", "ID", "State", "Created", "Workers", "Datacenter", "Version"});
  }
  for (auto& row : rows) table->Add(std::move(row));
  std::vector<std::vector<std::string>>().swap(rows);
  table->Print();

  if (!pendingVersion.empty()) {
    run.ui.Say("");
    run.ui.Say(ClusterUpdateAdvice(pendingVersion));
    run.ui.Say("");
  }
}

}  // namespace kf::plugin::commands
