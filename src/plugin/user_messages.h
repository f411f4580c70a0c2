#pragma once
// The user messages the Halden service publishes: fetched at most every 5 minutes,
// printed at most every 12 hours, or at once when they have changed.
#include <memory>
#include <vector>

#include "model/records_fwd.h"
#include "plugin/message_printed_recently.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::terminal {
class UI;
}

namespace kf::plugin::resources {
class RunHead;
}

namespace kf::plugin {

// The messages asked for ahead of the run's output, beside the endpoint probe.
struct EarlyMessages;

// Starts the fetch on another thread when the cache is stale and the request may go
// out before the probe's verdict with the stored token; nothing otherwise.
std::shared_ptr<EarlyMessages> FetchMessagesAhead(sdk::PluginContext& context, resources::RunHead& head,
                                                  const Clock& now = SystemNow);

// The current user messages, from the cache while it is fresh, else from `early`
// when fetched ahead; empty on any failure.
std::vector<model::UserMessage> getMessages(sdk::PluginContext& context, const Clock& now = SystemNow,
                                            const EarlyMessages* early = nullptr);

// Prints the user messages unless there are none or they were printed recently.
void CheckMessages(sdk::PluginContext& context, terminal::UI& ui, const Clock& now = SystemNow,
                   const EarlyMessages* early = nullptr);

}  // namespace kf::plugin
