/*
 * Registers a webhook for a cluster when the command is webhook-create, and does nothing after the
 * account check for other names. Missing cluster, type or URL fails before the service is called.
 */
#include "plugin/commands/app.h"
#include "plugin/commands/common.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"

namespace kf::plugin::commands {

void Event::Run(cli::Context& c) {
  AssertConfigured(context, ui);
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  if (c.CommandName() != "webhook-create") return;

  // Type and level are left for the service to judge.
  std::string cluster = GetRequiredString("cluster", std::nullopt, c, ui);
  model::ClusterWebhook webhook;
  webhook.Type = GetRequiredString("type", std::nullopt, c, ui);
  webhook.URL = GetRequiredString("url", std::nullopt, c, ui);
  // Only the level has a default, so leaving it out is not a failure.
  webhook.Level = GetRequiredString("level", std::string(resources::DefaultWebhookLevel), c, ui);

  if (auto status = endpoint->RegisterWebhook(cluster, webhook); !status) FailWithError(status.error(), ui);
  ui.Ok();
}

}  // namespace kf::plugin::commands
