/*
 * Registers a webhook for a cluster from the command's options and prints OK once the endpoint
 * accepts it.
 */
#include "model/records.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

void CreateWebhook(CommandRun& run) {
  // Type and level are left for the service to judge.
  std::string cluster = GetRequiredString("cluster", std::nullopt, run.cli, run.ui);
  model::ClusterWebhook webhook;
  webhook.Type = GetRequiredString("type", std::nullopt, run.cli, run.ui);
  webhook.URL = GetRequiredString("url", std::nullopt, run.cli, run.ui);
  // Only the level has a default to fall back on; cluster, type and URL are asked for with none,
  // so the user has to supply them.
  webhook.Level = GetRequiredString("level", std::string(resources::DefaultWebhookLevel), run.cli, run.ui);

  if (auto status = run.endpoint->RegisterWebhook(cluster, webhook); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
