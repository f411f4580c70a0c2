/*
 * Shows or changes the API endpoint settings kept in the plugin configuration. With no argument
 * the stored values are printed, with defaults filled in; with one, the new values are stored,
 * then tried out by a probe that decides between OK and an error.
 */
#include "plugin/commands/auth_commands.h"
#include "plugin/commands/common.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {

using namespace resources;

namespace {

void ShowSettings(AuthRun& run) {
  auto& config = run.context.PluginConfig();
  auto table = run.ui.Table({"", ""});
  table->Add({i18n::T("API Endpoint:"), GetConfigWithDefault(ConfigContAPIEndpoint, config, APIEndpointDefault())});
  table->Add({i18n::T("API Version:"), GetConfigWithDefault(ConfigVersionKey, config, APIVersionDefault)});
  table->Add({i18n::T("Skip SSL Validation:"), GetConfigWithDefault(ConfigSSLKey, config, "false")});
  table->Print();
}

}  // namespace

void APIEndpointCommand(AuthRun& run) {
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
  // Without the flag the default is written, so a skip chosen in an earlier run does not carry
  // over. The version below is reset in the same way.
  SetConfig(ConfigSSLKey, GetFlag("skip-ssl-validation", run.cli) ? true : APISkipSSLDefault, config);
  std::string version = run.cli.String("api-version");
  SetConfig(ConfigVersionKey, version.empty() ? std::string(APIVersionDefault) : version, config);
  bool usedDefault = endpoint.empty();
  SetConfig(ConfigContAPIEndpoint, usedDefault ? APIEndpointDefault() : endpoint, config);

  // The probe receives nothing but config, so the SSL, version and endpoint values must all be
  // stored before it runs.
  if (auto probe = ImportConfigFromHaldenAPI(config); !probe.ok()) {
    // The key's own name reads as "no endpoint" to the next run, which then initialises anew.
    SetConfig(ConfigContAPIEndpoint, usedDefault ? std::string() : std::string(ConfigContAPIEndpoint), config);
    trace::Logln("Endpoint is:", endpoint);
    FailWithError(i18n::T("Could not access endpoint"), run.ui);
  }
  run.ui.Ok();
}

}  // namespace kf::plugin::commands
