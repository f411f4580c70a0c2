#pragma once
#include <string>

#include "plugin/commands/forward.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::resources {
class RunHead;
}  // namespace kf::plugin::resources

namespace kf::plugin::commands {

// Chooses, probes and stores the service endpoint; every failure ends the run.
bool ValidateHaldenEndpoint(sdk::PluginContext& ctx, terminal::UI& ui, std::string newAPIendpoint, bool insecure,
                            bool silent);
// As ValidateHaldenEndpoint without output, but the probe runs beside what comes
// next; its verdict (the same failure) comes when `head` settles.
void StartEndpointProbe(sdk::PluginContext& ctx, terminal::UI& ui, std::string endpoint, bool insecure,
                        resources::RunHead& head);
// The host's API endpoint differs from the one of the last validation.
bool IsNewLogin(sdk::PluginContext& ctx);
// A manual init is in force.
bool IsInit(sdk::PluginContext& ctx);
// The service endpoint for the region the host is signed in to, or "".
std::string DefaultEndpointForHost(const std::string& hostAPIEndpoint);

}  // namespace kf::plugin::commands
