#pragma once
// The handlers of the Auth command group.
#include <string_view>

#include "sdk/cli/cli.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// The flags that carry the infrastructure account's user name and API key.
inline constexpr std::string_view ConfigCorlithUserFlag = "infrastructure-username";
inline constexpr std::string_view ConfigCorlithAPIFlag = "infrastructure-api-key";

struct AuthRun {
  terminal::UI& ui;
  sdk::PluginContext& context;
  cli::Context& cli;
};

void APIEndpointCommand(AuthRun& run);  // api
void ResetAPIKey(AuthRun& run);         // api-key-reset
void SetCredentials(AuthRun& run);      // credentials-set
void UnsetCredentials(AuthRun& run);    // credentials-unset

}  // namespace kf::plugin::commands
