#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/commands/kubeconfig_line.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/common/format.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

void ConfigureCluster(CommandRun& run) {
  terminal::UI& ui = run.ui;
  if (run.args.empty()) FailWithError(i18n::T("cluster name or id is required"), ui);
  const std::string& cluster = run.args[0];

  bool yaml = GetFlag("yaml", run.cli);
  bool exportOnly = GetFlag("export", run.cli);
  std::string baseDir = Format("%s/clusters", run.context.PluginDirectory());
  bool admin = GetFlag("admin", run.cli);
  auto stored = yaml ? run.endpoint->StoreKubeConfigYAML(cluster, baseDir, admin)
                     : run.endpoint->StoreKubeConfig(cluster, baseDir, admin);
  if (!stored) FailWithError(stored.error(), ui);

  if (!exportOnly) {
    ui.Ok();
    ui.Say(
        i18n::T("Cluster {{.Cluster}} configured successfully. Export environment variables to start using "
                "Kubernetes.",
                {{"Cluster", terminal::EntityNameColor(cluster)}}));
    ui.Say("");
  }
  trace::Logf("Current OS version detected: %s", OperatingSystemName());
  ui.Say(terminal::CommandColor(KubeconfigLine(*stored)));
}

}  // namespace kf::plugin::commands
