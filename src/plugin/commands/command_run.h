#pragma once
// What every command handler is given: the run's UI and context, the parsed command
// line, and what its frame worked out before the handler was called.
#include <string>
#include <vector>

#include "plugin/commands/forward.h"

namespace kf::plugin::resources {
class HaldenEndpoint;
}  // namespace kf::plugin::resources

namespace kf::plugin::commands {

struct CommandRun {
  terminal::UI& ui;
  sdk::PluginContext& context;
  cli::Context& cli;
  const std::vector<std::string>& args;           // positional arguments
  resources::HaldenEndpoint* endpoint = nullptr;  // set by frames that build the API client
  resources::RunHead* head = nullptr;             // the run's probe, when it runs beside the command
  bool dedicated = false;                         // known only in frames that ask
  bool json = false;                              // --json
  bool silent = false;                            // -s
};

}  // namespace kf::plugin::commands
