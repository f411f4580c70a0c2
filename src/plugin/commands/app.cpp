#include "plugin/commands/app.h"

#include "plugin/commands/registry.h"
#include "plugin/models/command_table.h"
#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head) {
  cli::App app;
  app.name = "cirrane kf";
  app.out = &ui.Writer();
  for (const auto& entry : models::CLICommands()) {
    cli::Command c;
    c.name = entry.name;
    c.usage = entry.usage;
    c.description = entry.description;
    c.flags = entry.flags;
    // A table command without a row would do nothing; the registry test keeps the two in step.
    if (const CommandRow* row = FindCommand(entry.name)) {
      c.action = [row, &context, &ui, head](cli::Context& cliContext) {
        RunCommand(*row, ui, context, cliContext, head);
      };
    }
    app.commands.push_back(std::move(c));
  }
  return app;
}

}  // namespace kf::plugin::commands
