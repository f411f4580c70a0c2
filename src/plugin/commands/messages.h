#pragma once
// The `messages` command: the service's current user messages, on demand.
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// Prints each message followed by an empty line, or why there is none; never fails.
void Messages(sdk::PluginContext& context, terminal::UI& ui);

}  // namespace kf::plugin::commands
