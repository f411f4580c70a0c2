#pragma once
// The user messages the Halden service publishes: fetched at most every 5 minutes,
// printed at most every 12 hours, or at once when they have changed.
#include <vector>

#include "model/records_fwd.h"
#include "plugin/message_printed_recently.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::terminal {
class UI;
}

namespace kf::plugin {

// The current user messages, from the cache while it is fresh; empty on any failure.
std::vector<model::UserMessage> getMessages(sdk::PluginContext& context, const Clock& now = SystemNow);

// Prints the user messages unless there are none or they were printed recently.
void CheckMessages(sdk::PluginContext& context, terminal::UI& ui, const Clock& now = SystemNow);

}  // namespace kf::plugin
