#pragma once
// The command registry: which frame each command runs in and which handler does its work.
#include <string_view>
#include <vector>

#include "plugin/commands/command_run.h"

namespace kf::plugin::commands {

// The frames, named after the command groups whose checks they make: what is
// checked and built before the handler, and in which order.
enum class Frame { Init, Auth, Cluster, Worker, Resource, Event, Alb };

using Handler = void (*)(CommandRun&);

struct CommandRow {
  std::string_view name;
  Frame frame;
  Handler handler;
};

const std::vector<CommandRow>& CommandRegistry();
// The row of `name`, or nullptr when no command of that name is registered.
const CommandRow* FindCommand(std::string_view name);

// Whether the frame builds the API client: its requests carry the user's tokens.
bool BuildsClient(Frame frame);

// Runs the frame's checks, then the handler. With `head`, requests go out beside the
// run's endpoint probe where that is safe; a frame without the client settles it first.
void RunCommand(const CommandRow& row, terminal::UI& ui, sdk::PluginContext& context, cli::Context& c,
                resources::RunHead* head = nullptr);

}  // namespace kf::plugin::commands
