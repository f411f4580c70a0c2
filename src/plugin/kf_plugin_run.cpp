#include <chrono>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "plugin/commands/app.h"
#include "plugin/commands/flags.h"
#include "plugin/commands/init.h"
#include "plugin/kf_plugin.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/run_head.h"
#include "plugin/resources/settings.h"
#include "plugin/update_reminder.h"
#include "plugin/user_messages.h"
#include "sdk/common/run_failure.h"
#include "sdk/configuration/home.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/gated_ui.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin {
namespace {

std::string EnvOrEmpty(const char* name) { return ProcessEnv(name).value_or(""); }

// A command whose requests carry the user's token, run for itself (not for its help).
bool SendsTokens(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const models::CommandRow* row = models::FindCommand(args[0]);
  if (!row || !models::BuildsClient(row->frame)) return false;
  for (const auto& arg : args) {
    if (arg == "-h" || arg == "--help" || arg == "-help") return false;
  }
  return true;
}

}  // namespace

void KfPlugin::Run(sdk::PluginContext& context, const std::vector<std::string>& args) {
  // A failure propagates to the runtime's handler, which ends the process; the
  // trace file is then closed by the system, as on any failure exit.
  std::string traceSetting = EnvOrEmpty("CIRRANE_TRACE");
  trace::SetLogger(trace::NewLogger(traceSetting.empty() ? context.Trace() : traceSetting));

  if (!ui_) ui_ = terminal::NewStdUI();

  // Declared before the UI that waits for it, so that it outlives every use.
  resources::RunHead head;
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
    commands::StartEndpointProbe(context, *ui_, endpoint, insecure, head);
  }

  // An expired token is renewed now, while the probe is on its way, not after it.
  if (SendsTokens(args)) {
    auto renewed = resources::RenewIAMTokenIfNeeded(
        context, [](std::int64_t seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
    head.renewal = renewed ? Status::Ok() : Status(renewed.error());
  }

  // Notices would precede a JSON document and make it unreadable to its consumer.
  // Their lookups go out now; they are printed before the command's first output.
  if (!commands::IsFlag("export", args) && !commands::IsFlag("s", args) && !commands::IsFlag("json", args)) {
    std::shared_ptr<EarlyMessages> messages = FetchMessagesAhead(context, head);
    std::shared_ptr<EarlyVersionList> versions = LookUpVersionsAhead(context, head);
    head.Then([this, &context, messages, versions] {
      plugin::CheckMessages(context, *ui_, SystemNow, messages.get());
      plugin::CheckPluginVersion(context, *ui_, PluginVersion(), SystemNow, versions.get());
    });
  }

  terminal::GatedUI ui(
      *ui_, [&head] { return head.passed(); }, [&head] { head.Settle(); });
  cli::CommandHelpTemplate() = models::HelpTemplate();
  auto app = commands::GetCLIApp(context, ui, &head);
  std::vector<std::string> full{"kube"};
  full.insert(full.end(), args.begin(), args.end());
  try {
    app.Run(full);
  } catch (const RunFailure&) {
    // the probe was first in line: its failure is the one reported
    head.Settle();
    ui.Release();
    throw;
  }
  head.Settle();
  ui.Release();

  if (trace::Logger().CanClose()) trace::Logger().Close();
}

}  // namespace kf::plugin
