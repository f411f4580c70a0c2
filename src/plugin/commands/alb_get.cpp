/*
 * Shows one ALB or switches it on or off, using the endpoint and flags that AlbRun borrows from
 * the command frame. Both handlers get their ID through RequiredALBID, so a bad ID stops them
 * before any request is made.
 */
#include "plugin/commands/alb_commands.h"
#include "plugin/commands/common.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {
namespace {

// The --albID value; blank, or an ID that cannot name an ALB, is a usage error.
std::string RequiredALBID(AlbRun& run) {
  std::string albID = GetRequiredString("albID", std::nullopt, run.cli, run.ui);
  if (albID.empty() || albID.find("alb") == std::string::npos) FailWithUsage(run.cli, run.ui);
  return albID;
}

// The tabs line up the values: with tab stops every eight columns, "ALB ID:" (7 characters) plus 3
// tabs and "Cluster ID:" (11) plus 2 both reach column 24.
void Detail(terminal::UI& ui, std::string_view label, int tabs, const std::string& value) {
  ui.Say(terminal::EntityNameColor(label) + std::string(tabs, '\t') + GetDisplayParameter(value));
}

}  // namespace

void GetALB(AlbRun& run) {
  std::string albID = RequiredALBID(run);
  if (!run.json) run.ui.Say("Retrieving alb %s...", terminal::EntityNameColor(albID));

  auto alb = run.endpoint.GetClusterALB(albID);
  if (!alb) FailWithError(alb.error(), run.ui);
  // Returns before Ok and the detail rows, which would otherwise be mixed into the JSON.
  if (run.json) {
    WriteJSON(*alb, run.ui);
    return;
  }

  const model::ALBConfig& a = *alb;
  run.ui.Ok();
  Detail(run.ui, "ALB ID:", 3, a.AlbID);
  Detail(run.ui, "Cluster ID:", 2, a.ClusterID);
  Detail(run.ui, "Type:", 3, a.AlbType);
  Detail(run.ui, "Status:", 3, a.State);
  Detail(run.ui, "Enabled:", 2, a.Enable ? "true" : "false");
  Detail(run.ui, "ALB IP", 3, a.AlbIP);
  Detail(run.ui, "Replicas", 2, a.NumOfInstances);
}

void ConfigureALB(AlbRun& run) {
  run.ui.Say("Configuring ALB...");
  std::string albID = RequiredALBID(run);
  bool enable = GetFlag("enable", run.cli);
  bool disable = GetFlag("disable", run.cli);
  // Rejects both flags together as well as neither, so the request always states a deliberate
  // choice.
  if (enable == disable) FailWithUsage(run.cli, run.ui);

  model::ALBConfig config;
  config.AlbID = albID;
  config.Enable = enable;
  // The command offers no replica count; the service's default for an ALB.
  config.NumOfInstances = "2";
  config.AlbIP = GetRequiredString("user-ip", std::string(), run.cli, run.ui);
  // Logged before the call, so the trace holds the request even when the service refuses it.
  trace::Logln("Configuring ALB", model::Marshal(config));

  if (auto status = run.endpoint.ConfigureALB(albID, config); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
