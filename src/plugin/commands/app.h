#pragma once
#include <memory>

#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// The command-line application: every command of the table, bound to the Run of
// its command group. Parser output goes to the UI's writer.
cli::App GetCLIApp(sdk::PluginContext& context, terminal::UI& ui);

// The command groups; each makes a fresh record per invocation.
struct GroupBase {
  terminal::UI& ui;
  sdk::PluginContext& context;
};
struct Init : GroupBase { void Run(cli::Context& c); };
struct Auth : GroupBase { void Run(cli::Context& c); };
struct Cluster : GroupBase { void Run(cli::Context& c); };
struct Worker : GroupBase { void Run(cli::Context& c); };
struct Resource : GroupBase { void Run(cli::Context& c); };
struct Event : GroupBase { void Run(cli::Context& c); };
struct Alb : GroupBase { void Run(cli::Context& c); };

// For commands whose handlers this build does not have yet.
[[noreturn]] void FailNotAvailable(const cli::Context& c, terminal::UI& ui);

}  // namespace kf::plugin::commands
