/*
 * Carries out the ALB commands: listing types, listing a cluster's ALBs, showing one and
 * configuring one. Flags are checked before the single call each handler makes through
 * run.endpoint, and printing comes last. Results are dereferenced right after their error check,
 * so the handlers count on FailWithUsage and FailWithError not returning.
 */
#include "model/codec.h"
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/output.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {
namespace {

// The --albID value; blank, or an ID that cannot name an ALB, is a usage error.
std::string RequiredALBID(CommandRun& run) {
  std::string albID = GetRequiredString("albID", std::nullopt, run.cli, run.ui);
  // The search is case-sensitive and matches anywhere in the ID: "cr1-alb2" passes, while
  // "cr1-ALB2" ends in the usage error.
  if (albID.empty() || albID.find("alb") == std::string::npos) FailWithUsage(run.cli, run.ui);
  return albID;
}

}  // namespace

void ListALBTypes(CommandRun& run) {
  auto types = run.endpoint->GetALBTypes();
  if (!types) FailWithError(types.error(), run.ui);
  PrintListing(run, *types, {"ALBs"}, [](const std::string& t) { return std::vector<std::string>{t}; });
}

void ListALBs(CommandRun& run) {
  std::string cluster = GetRequiredString("cluster", std::nullopt, run.cli, run.ui);
  if (cluster.empty()) FailWithUsage(run.cli, run.ui);

  auto albs = run.endpoint->GetClusterALBs(cluster);
  if (!albs) FailWithError(albs.error(), run.ui);
  // Silent, the header row has seven empty cells over the five columns.
  PrintListing(
      run, *albs, {"ALB ID", "Enabled", "Status", "Type", "ALB IP"},
      [](const model::ALBConfig& a) {
        // Cells must stay in the order of the header list above, or values land under the wrong
        // title.
        return std::vector<std::string>{GetDisplayParameter(a.AlbID), GetDisplayParameter(a.Enable ? "true" : "false"),
                                        GetDisplayParameter(a.State), GetDisplayParameter(a.AlbType),
                                        GetDisplayParameter(a.AlbIP)};
      },
      7);
}

void GetALB(CommandRun& run) {
  std::string albID = RequiredALBID(run);
  // Held back under --json, so that this line does not mix with the JSON output.
  if (!run.json) run.ui.Say("Retrieving alb %s...", terminal::EntityNameColor(albID));

  auto alb = run.endpoint->GetClusterALB(albID);
  if (!alb) FailWithError(alb.error(), run.ui);
  if (WroteJSON(run, *alb)) return;

  const model::ALBConfig& a = *alb;
  run.ui.Ok();
  // The number depends on the label's length: up to seven characters take 3, eight or more take 2.
  // Keep to that when adding a row.
  Detail(run.ui, "ALB ID:", 3, a.AlbID);
  Detail(run.ui, "Cluster ID:", 2, a.ClusterID);
  Detail(run.ui, "Type:", 3, a.AlbType);
  Detail(run.ui, "Status:", 3, a.State);
  Detail(run.ui, "Enabled:", 2, a.Enable ? "true" : "false");
  Detail(run.ui, "ALB IP", 3, a.AlbIP);
  Detail(run.ui, "Replicas", 2, a.NumOfInstances);
}

void ConfigureALB(CommandRun& run) {
  run.ui.Say("Configuring ALB...");
  std::string albID = RequiredALBID(run);
  bool enable = GetFlag("enable", run.cli);
  bool disable = GetFlag("disable", run.cli);
  // Equal values mean that neither flag or both were given. Past this check, enable alone holds
  // the choice: --disable leaves it false.
  if (enable == disable) FailWithUsage(run.cli, run.ui);

  model::ALBConfig config;
  config.AlbID = albID;
  config.Enable = enable;
  // The command offers no replica count; the service's default for an ALB.
  config.NumOfInstances = "2";
  config.AlbIP = GetRequiredString("user-ip", std::string(), run.cli, run.ui);
  trace::Logln("Configuring ALB", model::Marshal(config));

  if (auto status = run.endpoint->ConfigureALB(albID, config); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
