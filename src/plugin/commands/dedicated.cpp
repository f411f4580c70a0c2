/*
 * Answers the dedicated-account question from the settings when they hold a readable answer, and
 * otherwise asks the endpoint and stores what it learns. An empty setting means the answer is not
 * known yet. A real failure is not cached: it ends the run, so the next one asks again.
 */
#include "model/codec.h"
#include "model/records.h"
#include "plugin/commands/common.h"
#include "plugin/commands/failure.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/cli/cli.h"
#include "sdk/common/failure.h"
#include "sdk/common/format.h"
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
    // Text that is no boolean is only traced; the run then asks the API, and the stored answer
    // replaces the bad text.
    if (auto parsed = cli::ParseBool(cached)) return *parsed;
    trace::Logln(Format("An error occurred while checking if the config is dedicated %s",
                        "strconv.ParseBool: parsing " + Quote(cached) + ": invalid syntax"));
  }
  resources::HaldenEndpoint endpoint(context, "", "");
  endpoint.Head = head;
  auto answer = endpoint.IsDedicated();
  // From here on an empty text means there is nothing to report.
  std::string error = answer.ok() ? "" : answer.error();
  // No configuration for the account (404, or an empty answer) means an ordinary account.
  if (!answer.ok() && (answer.kind() == Error::Kind::kEmptyBody || answer.status() == 404)) error.clear();
  if (error.empty()) {
    // Both fields must be filled; a domain without a DNS address still counts as ordinary.
    if (answer.ok() && !answer->Domain.empty() && !answer->DNSIP.empty()) result = true;
    resources::SetConfig(resources::ConfigDedicatedFlag, result ? "true" : "false", config);
    return result;
  }
  trace::Logf("An error occurred while checking if the config is dedicated %s", error);
  model::ErrorResponse errRes;
  if (model::DecodeJSON(error, errRes)) {
    FailWithErrorResponse(errRes, ui);
    // FailWithErrorResponse prints but returns, so the run has to be ended here.
    throw RunFailure("");
  }
  FailWithError(error, ui);
}

}  // namespace kf::plugin::commands
