#pragma once
// What the frames and a few commands share: the signed-in check (common.cpp) and the
// dedicated-account test (dedicated.cpp). How commands fail is in failure.h, flags
// and confirmation in flags.h, printing in output.h.
#include "plugin/commands/forward.h"

namespace kf::plugin::commands {

// Fails unless the host targets an account.
bool AssertConfigured(const sdk::PluginContext& context, terminal::UI& ui);

// Whether the signed-in account is a dedicated-environment one; the answer is
// cached in the plugin settings and asked of the API only when not known.
bool isDedicated(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head = nullptr);

}  // namespace kf::plugin::commands
