/*
 * Prints the ALB types and a cluster's ALBs, as JSON or as a table. The JSON test comes before the
 * silent one, so --json wins when both flags are given.
 */
#include "plugin/commands/alb_commands.h"
#include "plugin/commands/common.h"

namespace kf::plugin::commands {

void ListALBTypes(AlbRun& run) {
  auto types = run.endpoint.GetALBTypes();
  if (!types) FailWithError(types.error(), run.ui);
  if (run.json) {
    WriteJSON(*types, run.ui);
    return;
  }
  // Silent mode drops the OK line and blanks the title, but the rows are still printed.
  if (!run.silent) run.ui.Ok();
  auto table = run.ui.Table({run.silent ? "" : "ALBs"});
  for (const auto& t : *types) table->Add({t});
  table->Print();
}

void ListALBs(AlbRun& run) {
  std::string cluster = GetRequiredString("cluster", std::nullopt, run.cli, run.ui);
  if (cluster.empty()) FailWithUsage(run.cli, run.ui);

  auto albs = run.endpoint.GetClusterALBs(cluster);
  if (!albs) FailWithError(albs.error(), run.ui);
  if (run.json) {
    WriteJSON(*albs, run.ui);
    return;
  }

  std::unique_ptr<terminal::Table> table;
  if (run.silent) {
    table = run.ui.Table(std::vector<std::string>(7, ""));
  } else {
    run.ui.Ok();
    table = run.ui.Table({"ALB ID", "Enabled", "Status", "Type", "ALB IP"});
  }
  for (const auto& a : *albs) {
    // Each row has five cells in the order of the titles above; the Enable flag is turned into
    // text first.
    table->Add({GetDisplayParameter(a.AlbID), GetDisplayParameter(a.Enable ? "true" : "false"),
                GetDisplayParameter(a.State), GetDisplayParameter(a.AlbType), GetDisplayParameter(a.AlbIP)});
  }
  table->Print();
}

}  // namespace kf::plugin::commands
