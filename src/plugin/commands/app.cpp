#include "plugin/commands/app.h"

#include <memory>

#include "plugin/commands/command_rows.h"
#include "plugin/commands/common.h"
#include "plugin/commands/flags.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/run_head.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::plugin::commands {
namespace {

// With `head`, requests go out beside the run's endpoint probe where that is safe; a
// frame without the client settles it first.
void RunCommand(const CommandRow& row, terminal::UI& ui, sdk::PluginContext& context, cli::Context& c,
                resources::RunHead* head) {
  CommandRun run{ui, context, c, c.Args()};
  // Handlers of the other frames write settings and make requests of their own.
  if (head && !BuildsClient(row.frame)) head->Settle();
  run.head = head;
  std::unique_ptr<resources::HaldenEndpoint> client;
  for (Step step : StepsOf(row.frame)) {
    switch (step) {
      case Step::SignedIn: AssertConfigured(context, ui); break;
      case Step::AskDedicated: run.dedicated = isDedicated(context, ui, head); break;
      case Step::BuildClient:
        client = resources::GetHaldenEndpoint(context, "", "");
        client->Head = head;
        run.endpoint = client.get();
        break;
    }
  }
  run.json = GetFlag("json", c);
  run.silent = GetFlag("s", c);
  row.handler(run);
}

}  // namespace

cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head) {
  cli::App app;
  app.name = "cirrane kf";
  app.out = &ui.Writer();
  app.commands.reserve(CommandRows().size());
  for (const CommandRow& row : CommandRows()) {
    cli::Command c = TranslatedCommand(row);
    c.action = [&row, &context, &ui, head](cli::Context& cliContext) { RunCommand(row, ui, context, cliContext, head); };
    app.commands.push_back(std::move(c));
  }
  return app;
}

std::string HelpTemplate() {
  using i18n::T;
  return T("NAME:") + "\n\t\t{{.Name}} - {{.Description}}{{with .ShortName}}\n\t\t" + T("ALIAS:") +
         "\n\t\t   {{.}}{{end}}\n\n\t\t" + T("USAGE:") + "\n\t\t   {{.Usage}}\n\t\t{{with .Flags}}\n\t\t" +
         T("OPTIONS:") + "\n\t\t{{range .}}   {{.}}\n\t\t{{end}}{{end}}\n";
}

}  // namespace kf::plugin::commands
