#pragma once
#include "plugin/commands/forward.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// The command-line application: every command of the table, bound to its registry
// row. Parser output goes to the UI's writer.
cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head = nullptr);

}  // namespace kf::plugin::commands
