#include "plugin/commands/cluster_commands.h"
#include "plugin/commands/common.h"

namespace kf::plugin::commands {

void ListKubeVersions(ClusterRun& run) {
  auto versions = run.endpoint.GetKubeVersions();
  if (!versions) FailWithError(versions.error(), run.ui);
  if (run.json) {
    WriteJSON(*versions, run.ui);
    return;
  }

  std::unique_ptr<terminal::Table> table;
  if (run.silent) {
    table = run.ui.Table({""});
  } else {
    run.ui.Ok();
    table = run.ui.Table({"Version"});
  }
  for (const auto& v : *versions) {
    table->Add({Format("%d.%d.%d", v.Major, v.Minor, v.Patch) + (v.Default ? " (default)" : "")});
  }
  table->Print();
}

}  // namespace kf::plugin::commands
