#include "plugin/commands/common.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/settings.h"
#include "sdk/cli/cli.h"
#include "sdk/common/format.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin::commands {

using namespace resources;

namespace {

// The flags that carry the infrastructure account's user name and API key.
constexpr std::string_view ConfigCorlithUserFlag = "infrastructure-username";
constexpr std::string_view ConfigCorlithAPIFlag = "infrastructure-api-key";

// Reads without writing: a default shown here is not stored in the configuration.
void ShowSettings(CommandRun& run) {
  auto& config = run.context.PluginConfig();
  auto table = run.ui.Table({"", ""});
  table->Add({i18n::T("API Endpoint:"), GetConfigWithDefault(ConfigContAPIEndpoint, config, APIEndpointDefault())});
  table->Add({i18n::T("API Version:"), GetConfigWithDefault(ConfigVersionKey, config, APIVersionDefault)});
  table->Add({i18n::T("Skip SSL Validation:"), GetConfigWithDefault(ConfigSSLKey, config, "false")});
  table->Print();
}

// The key given as "-" is read from standard input, which keeps it out of the
// process list and the shell history.
std::string APIKeyFrom(const std::string& flagValue, CommandRun& run) {
  // Any other value is returned as it stands; the empty test below covers only a key read from
  // standard input.
  if (flagValue != "-") return flagValue;
  std::string key = run.ui.ReadSecret();
  if (key.empty()) FailWithError(Format("Parameter --%s is required", ConfigCorlithAPIFlag), run.ui);
  return key;
}

}  // namespace

// Does not call AssertConfigured, unlike the other commands here, so it can be used to set the
// first endpoint.
void APIEndpointCommand(CommandRun& run) {
  const auto& args = run.cli.Args();
  if (args.size() > 1) FailWithUsage(run.cli, run.ui);
  if (args.empty()) {
    ShowSettings(run);
    return;
  }

  const std::string& endpoint = args[0];
  if (endpoint.rfind("https", 0) != 0) {
    if (!GetFlag("insecure", run.cli)) {
      FailWithError(i18n::T("Endpoint insecure requires --insecure argument to attempt to connect, endpoint is "
                            "{{.Endpoint}}",
                            {{"Endpoint", endpoint}}),
                    run.ui);
    }
    run.ui.Say(i18n::T("Insecure argument present..."));
  }
  run.ui.Say(i18n::T("Setting api endpoint to {{.Endpoint}}...", {{"Endpoint", terminal::EntityNameColor(endpoint)}}));

  auto& config = run.context.PluginConfig();
  // Each run rewrites both settings. Leaving out a flag brings back its default rather than
  // keeping the value from an earlier run.
  SetConfig(ConfigSSLKey, GetFlag("skip-ssl-validation", run.cli) ? true : APISkipSSLDefault, config);
  std::string version = run.cli.String("api-version");
  SetConfig(ConfigVersionKey, version.empty() ? std::string(APIVersionDefault) : version, config);
  bool usedDefault = endpoint.empty();
  SetConfig(ConfigContAPIEndpoint, usedDefault ? APIEndpointDefault() : endpoint, config);

  // The new settings have to be in config by now, since the probe gets them from nowhere else. If
  // it fails, only the endpoint is overwritten; the SSL and version values stay as just set.
  if (auto probe = ImportConfigFromHaldenAPI(config); !probe.ok()) {
    // The key's own name reads as "no endpoint" to the next run, which then initialises anew.
    SetConfig(ConfigContAPIEndpoint, usedDefault ? std::string() : std::string(ConfigContAPIEndpoint), config);
    trace::Logln("Endpoint is:", endpoint);
    FailWithError(i18n::T("Could not access endpoint"), run.ui);
  }
  run.ui.Ok();
}

void ResetAPIKey(CommandRun& run) {
  AssertConfigured(run.context, run.ui);
  // The answer is not returned here, so stopping on a refusal is left to ConfirmOperation. It has
  // to come before the reset call.
  ConfirmOperation("Reset account API key?", run.cli, run.ui);
  auto endpoint = GetHaldenEndpoint(run.context, "", "");
  if (auto status = endpoint->ResetAPIKey(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

// The API key is only handed to the client, which sends it in a header that the
// trace masks; nothing here prints or traces it.
void SetCredentials(CommandRun& run) {
  // Checked before any credentials are asked for, so nobody types a key only to learn that the
  // plugin is not configured.
  AssertConfigured(run.context, run.ui);
  std::string user = GetRequiredString(std::string(ConfigCorlithUserFlag), std::nullopt, run.cli, run.ui);
  std::string apiKey =
      APIKeyFrom(GetRequiredString(std::string(ConfigCorlithAPIFlag), std::nullopt, run.cli, run.ui), run);
  // The user name and key enter when the endpoint is built; the SetCredentials call below takes no
  // arguments and relies on them being there.
  auto endpoint = GetHaldenEndpoint(run.context, user, apiKey);
  if (auto status = endpoint->SetCredentials(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

// Runs without a confirmation, unlike ResetAPIKey, and needs neither the user name nor the key to
// be given.
void UnsetCredentials(CommandRun& run) {
  AssertConfigured(run.context, run.ui);
  auto endpoint = GetHaldenEndpoint(run.context, "", "");
  if (auto status = endpoint->UnsetCredentials(); !status) FailWithError(status.error(), run.ui);
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
