#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

void UpdateCluster(CommandRun& run) {
  terminal::UI& ui = run.ui;
  if (run.args.size() != 1) FailWithUsage(run.cli, ui);
  const std::string& cluster = run.args[0];

  bool force = GetFlag("f", run.cli);
  bool forceUpdate = GetFlag("force-update", run.cli);
  // The empty default counts as a value, so leaving --kube-version out gives an empty string here
  // and not a failure. The question shows it as "the default version", but the request carries it
  // empty.
  std::string kubeVersion = GetRequiredString("kube-version", std::string(), run.cli, ui);

  if (!force) {
    std::string shown = kubeVersion.empty() ? "the default version" : kubeVersion;
    trace::Logf("printedversion%s", shown);
    ConfirmOperation(
        i18n::T("During the update, you cannot access or change the cluster. Worker nodes, apps, and resources that "
                "have been deployed by the user are not modified and will continue to run.\nYou might need to change "
                "your YAML files for future deployments. Review the docs for details: "
                "{{.ClusterReleaseNotesURL}}.\nAre you sure you want to update your Kubernetes API server "
                "{{.ClusterID}} to {{.KubeVersion}}?",
                {{"ClusterID", cluster},
                 {"KubeVersion", shown},
                 {"ClusterReleaseNotesURL", resources::ClusterUpdateDocsURL()}}),
        run.cli, ui);
  }

  if (!run.silent) ui.Say("Updating cluster %v...", terminal::EntityNameColor(cluster));
  model::UpdateMasterCommand command;
  command.Action = "update";
  command.Version = kubeVersion;
  // Separate from -f, which just skips the question here, while --force-update travels in the
  // request.
  command.Force = forceUpdate;
  if (auto status = run.endpoint->UpdateCluster(cluster, command); !status) FailWithError(status.error(), ui);
  if (!run.silent) ui.Ok();
}

}  // namespace kf::plugin::commands
