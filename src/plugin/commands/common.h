#pragma once
// What the frames and a few commands share: the signed-in check, the dedicated-
// account test, and an error document as key -> value. How commands fail is in
// failure.h, flags and confirmation in flags.h, printing in output.h; common.cpp
// defines the helpers of the first three.
#include <map>
#include <string>

#include "model/records_fwd.h"
#include "plugin/commands/forward.h"

namespace kf::plugin::commands {

// Fails unless the host targets an account.
bool AssertConfigured(const sdk::PluginContext& context, terminal::UI& ui);

// Flattens a record of text fields into JSON key -> value.
std::map<std::string, std::string> WalkStruct(const model::ErrorResponse& record);

// Whether the signed-in account is a dedicated-environment one; the answer is
// cached in the plugin settings and asked of the API only when not known.
bool isDedicated(sdk::PluginContext& context, terminal::UI& ui, resources::RunHead* head = nullptr);

}  // namespace kf::plugin::commands
