#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {
namespace {

// Asks the storage and removal questions and removes `cluster`; the removal call's
// error, if any.
resources::ApiStatus DeleteCluster(resources::HaldenEndpoint& endpoint, const std::string& cluster,
                                   const cli::Context& cliContext, terminal::UI& ui) {
  auto found = endpoint.GetCluster(cluster, false);
  if (!found) FailWithError(found.error(), ui);

  bool deleteResources = false;
  if (found->IsPaid && !GetFlag("f", cliContext)) {
    deleteResources = ui.Confirm(
        "%s (Y/N)",
        "Do you want to delete the persistent storage for this cluster? If yes, the data cannot be recovered. If no, "
        "you can delete the persistent storage later in your Cirrane Infastructure portfolio.");
  }
  ConfirmOperation(Format("Remove the cluster? [%s]", cluster), cliContext, ui);

  if (deleteResources) {
    ui.Say("Removing cluster [%s], persistent storage...", cluster);
  } else {
    ui.Say("Removing cluster %s...", cluster);
  }
  return endpoint.RemoveCluster(cluster, deleteResources ? "true" : "false");
}
}  // namespace

void RemoveCluster(CommandRun& run) {
  if (run.args.empty()) FailWithError(i18n::T("cluster name or id is required"), run.ui);
  if (auto status = DeleteCluster(*run.endpoint, run.args[0], run.cli, run.ui); !status)
    FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
