#pragma once
#include <string>

#include "plugin/commands/forward.h"
#include "sdk/cli/cli.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// The command-line application: one command per row, translated for this run, whose
// action takes the steps of the row's frame and then calls its handler. Parser
// output goes to the UI's writer.
cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head = nullptr);

// The help template of one command, in the plugin's current language.
std::string HelpTemplate();

}  // namespace kf::plugin::commands
