#include <cstdlib>

#include "plugin/commands/app.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/init.h"
#include "plugin/resources/settings.h"
#include "plugin/kf_plugin.h"
#include "plugin/models/command_table.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "sdk/configuration/home.h"
#include "sdk/trace/trace.h"

namespace kf::plugin {
namespace {

std::string EnvOrEmpty(const char* name) { return configuration::ProcessEnv(name).value_or(""); }

}  // namespace

void KfPlugin::Run(sdk::PluginContext& context, const std::vector<std::string>& args) {
  // A failure propagates to the runtime's handler, which ends the process; the
  // trace file is then closed by the system, as on any failure exit.
  std::string traceSetting = EnvOrEmpty("CIRRANE_TRACE");
  trace::SetLogger(trace::NewLogger(traceSetting.empty() ? context.Trace() : traceSetting));

  if (!ui_) ui_ = terminal::NewStdUI();

  if (!args.empty() && args[0] != "init") {
    trace::Logf("Performing auto-init");
    if (commands::IsNewLogin(context)) {
      resources::SetConfig(resources::ConfigManualInit, "false", context.PluginConfig());
      trace::Logf("New login");
    }
    std::string endpoint;
    bool insecure = false;
    if (commands::IsInit(context)) {
      endpoint = resources::GetConfigWithDefault(resources::ConfigContAPIEndpoint, context.PluginConfig(), "");
      trace::Logf("Retained endpoint: %s", endpoint);
      // a failed probe leaves the key's own name behind
      if (endpoint == resources::ConfigContAPIEndpoint) endpoint.clear();
      insecure = true;
    }
    trace::Logf("Validate endpoint: %s", endpoint);
    commands::ValidateHaldenEndpoint(context, *ui_, endpoint, insecure, true);
  }

  // Notices would precede a JSON document and make it unreadable to its consumer.
  if (!commands::IsFlag("export", args) && !commands::IsFlag("s", args) && !commands::IsFlag("json", args)) {
    CheckMessages(context, *ui_);
    CheckPluginVersion(context, *ui_);
  }

  cli::CommandHelpTemplate() = models::HelpTemplate();
  auto app = commands::GetCLIApp(context, *ui_);
  std::vector<std::string> full{"kube"};
  full.insert(full.end(), args.begin(), args.end());
  app.Run(full);

  if (trace::Logger().CanClose()) trace::Logger().Close();
}

}  // namespace kf::plugin
