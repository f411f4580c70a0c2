#pragma once
// The forty kf commands with their usage lines, descriptions and flags, declared
// once as data; texts are translated once at start-up.
#include <string>
#include <vector>

#include "sdk/cli/cli.h"
#include "sdk/plugin/metadata.h"

namespace kf::plugin::models {

// Worker count used when none is given; also fills the "Defaults to" flag text.
inline constexpr int DefaultWorkerNum = 1;

// The command table (handlers are attached by the CLI application).
std::vector<cli::Command>& CLICommands();
// The plugin's one namespace, "kf".
std::vector<sdk::plugin::Namespace>& Namespaces();
// The help template of one command.
const std::string& HelpTemplate();

// Translates and stores every text of the table, the namespace and the help
// template with the plugin's current translation function. Run once at start-up,
// after the locale has been chosen.
void InitCommandTable();

// Every catalogue message id the table and the help template use.
std::vector<std::string> CommandTableMessageIds();

// One metadata command per table entry, sorted by name (the table itself is
// reordered, so the application built later lists commands in name order).
std::vector<sdk::plugin::Command> GetPluginCommandDefinition();

}  // namespace kf::plugin::models
