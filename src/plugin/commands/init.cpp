#include "plugin/commands/init.h"

#include "plugin/commands/failure.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/run_head.h"
#include "plugin/resources/settings.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/common/rest/client.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

using namespace resources;

// Matches by substring, so a scheme or path around the region's host does not matter; the first
// match in table order wins.
std::string DefaultEndpointForHost(const std::string& hostAPIEndpoint) {
  const std::pair<std::string, std::string> regions[] = {
      {CirHostUSSouth(), APIEndpointDefault()}, {CirHostStaging(), APIEndpointStaging()},
      {CirHostEUDE(), APIEndpointEUCentral()},  {CirHostEUGB(), APIEndpointUKSouth()},
      {CirHostAUSyd(), APIEndpointAPSouth()},
  };
  for (const auto& [host, endpoint] : regions) {
    // An empty host is skipped because find("") succeeds on every text and would claim every
    // region.
    if (!host.empty() && hostAPIEndpoint.find(host) != std::string::npos) return endpoint;
  }
  return "";
}

namespace {

// The address completed and checked, the settings written: what comes before the probe.
std::string PrepareEndpoint(sdk::PluginContext& ctx, terminal::UI& ui, std::string endpoint, bool insecure,
                            bool silent) {
  auto& config = ctx.PluginConfig();
  if (!endpoint.empty()) {
    if (endpoint.rfind("http", 0) != 0) endpoint = Format("https://%s", endpoint);
    if (!silent) ui.Say("Using user provided API endpoint: %s", terminal::EntityNameColor(endpoint));
  } else {
    endpoint = DefaultEndpointForHost(ctx.APIEndpoint());
    if (!silent) ui.Say("Using default API endpoint: %s", terminal::EntityNameColor(endpoint));
  }
  // The scheme decides, not "https" anywhere in the text (http://host/https is plain HTTP).
  if (!rest::IsHTTPSAddress(endpoint) && !insecure) {
    FailWithError(Format("%s %s", i18n::T("Insecure endpoint requires the --insecure flag. Endpoint is:"), endpoint),
                  ui);
  }
  // Written only after the scheme check, so a refused address leaves the earlier settings alone.
  // The host's endpoint is stored with it because IsNewLogin compares against it.
  SetConfig(ConfigCirAPIEndpoint, ctx.APIEndpoint(), config);
  SetConfig(ConfigContAPIEndpoint, endpoint, config);
  return endpoint;
}

// A failed probe leaves the key's own name as the endpoint and ends the run.
void ProbeVerdict(sdk::PluginContext& ctx, terminal::UI& ui, const std::string& endpoint, const ProbeAnswer& answer) {
  auto& config = ctx.PluginConfig();
  if (!answer.status.ok()) {
    SetConfig(ConfigContAPIEndpoint, std::string(ConfigContAPIEndpoint), config);
    trace::Logln("New endpoint is:", endpoint);
    FailWithError(i18n::T("Could not access endpoint"), ui);
  }
  std::string spoke = answer.http2 ? endpoint : std::string();
  if (GetConfigWithDefault(ConfigEndpointHTTP2, config, "") != spoke) SetConfig(ConfigEndpointHTTP2, spoke, config);
}

}  // namespace

bool ValidateHaldenEndpoint(sdk::PluginContext& ctx, terminal::UI& ui, std::string endpoint, bool insecure,
                            bool silent) {
  endpoint = PrepareEndpoint(ctx, ui, std::move(endpoint), insecure, silent);
  ProbeVerdict(ctx, ui, endpoint, SendProbe(ProbeAddress(ctx.PluginConfig())));
  if (!silent) ui.Ok();
  return true;
}

void StartEndpointProbe(sdk::PluginContext& ctx, terminal::UI& ui, std::string endpoint, bool insecure, RunHead& head) {
  auto& config = ctx.PluginConfig();
  std::string storedEndpoint = GetConfigWithDefault(ConfigContAPIEndpoint, config, "");
  bool sameLogin = GetConfigWithDefault(ConfigCirAPIEndpoint, config, "") == ctx.APIEndpoint();
  endpoint = PrepareEndpoint(ctx, ui, std::move(endpoint), insecure, true);
  bool validatedBefore = sameLogin && !endpoint.empty() && storedEndpoint == endpoint;
  head.StartProbe(ProbeAddress(config), validatedBefore, EndpointSpeaksHTTP2(config),
                  [&ctx, &ui, endpoint](const ProbeAnswer& answer) { ProbeVerdict(ctx, ui, endpoint, answer); });
}

bool IsNewLogin(sdk::PluginContext& ctx) {
  return GetConfigWithDefault(ConfigCirAPIEndpoint, ctx.PluginConfig(), "") != ctx.APIEndpoint();
}

bool IsInit(sdk::PluginContext& ctx) { return IsManualInit(ctx.PluginConfig()); }

void InitEndpoint(CommandRun& run) {
  std::string host = run.cli.String("host");
  bool insecure = run.cli.Bool("insecure");
  ValidateHaldenEndpoint(run.context, run.ui, host, insecure, false);
  // A failed validation ends the run before this point, so only an endpoint that passed is marked
  // as a manual init.
  SetConfig(ConfigManualInit, "true", run.context.PluginConfig());
  // Clearing the cached answer makes isDedicated ask the new endpoint.
  SetConfig(ConfigDedicatedFlag, "", run.context.PluginConfig());
}

}  // namespace kf::plugin::commands
