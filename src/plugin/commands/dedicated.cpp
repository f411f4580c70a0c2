#include "model/records.h"
#include "plugin/commands/common.h"
#include "plugin/commands/failure.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/common/run_failure.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

bool isDedicated(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head) {
  auto& config = context.PluginConfig();
  std::string cached = resources::GetConfigWithDefault(resources::ConfigDedicatedFlag, config, "");
  bool result = false;
  if (!cached.empty()) {
    if (auto parsed = cli::ParseBool(cached)) return *parsed;
    trace::Logln(Format("An error occurred while checking if the config is dedicated %s",
                        "strconv.ParseBool: parsing " + Quote(cached) + ": invalid syntax"));
  }
  resources::HaldenEndpoint endpoint(context, "", "");
  endpoint.Head = head;
  auto answer = endpoint.IsDedicated();
  // No configuration for the account (404, or an empty answer) means an ordinary account.
  if (answer || answer.kind() == Error::Kind::kEmptyBody || answer.status() == 404) {
    if (answer && !answer->Domain.empty() && !answer->DNSIP.empty()) result = true;
    resources::SetConfig(resources::ConfigDedicatedFlag, result ? "true" : "false", config);
    return result;
  }
  const resources::ApiError& failure = answer.error();
  trace::Logf("An error occurred while checking if the config is dedicated %s", failure.message);
  if (failure.record) {
    FailWithErrorResponse(*failure.record, ui);
    throw RunFailure("");
  }
  FailWithError(failure.message, ui);
}

}  // namespace kf::plugin::commands
