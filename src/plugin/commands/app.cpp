#include "plugin/commands/app.h"

#include <memory>

#include "plugin/commands/common.h"
#include "plugin/commands/flags.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/halden_endpoint.h"
#include "plugin/resources/run_head.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::plugin::commands {
namespace {

using models::CommandRow;
using models::Frame;
using models::Step;

// With `head`, requests go out beside the run's endpoint probe where that is safe; a
// frame without the client settles it first.
void RunCommand(const CommandRow& row, terminal::UI& ui, sdk::PluginContext& context, cli::Context& c,
                resources::RunHead* head) {
  CommandRun run{ui, context, c, c.Args()};
  // Handlers of the other frames write settings and make requests of their own.
  if (head && !models::BuildsClient(row.frame)) head->Settle();
  run.head = head;
  std::unique_ptr<resources::HaldenEndpoint> client;
  for (Step step : models::StepsOf(row.frame)) {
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
  app.commands = models::CLICommands();
  auto rows = models::CommandRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const models::CommandRow& row = rows[i];
    cli::Command& c = app.commands[i];
    c.action = [&row, &context, &ui, head](cli::Context& cliContext) {
      RunCommand(row, ui, context, cliContext, head);
    };
  }
  return app;
}

}  // namespace kf::plugin::commands
