#pragma once
// The update reminder: looks up the latest published version of this plugin (at
// most every 6 hours) and tells the user when the running one is older (at most
// every 6 hours). Best effort: any failure just leaves the reminder out.
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "plugin/message_printed_recently.h"
#include "sdk/plugin/metadata.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::terminal {
class UI;
}
namespace kf::plugin::resources {
class RunHead;
}

namespace kf::plugin {

inline constexpr std::string_view kVersionParseError = "could not parse version string";
// The time limit of the version lookup; it stays on the default transport afterwards.
inline constexpr std::chrono::seconds kVersionLookupTimeout{3};

// Stage when the host's API endpoint names the staging API host.
plgnEnvironment getEnvironment(const sdk::PluginContext& context);

// Three dot-separated parts; a part that is not a number counts as 0.
Result<sdk::plugin::VersionType> getVersion(std::string_view text);

// The version list asked for ahead of the run's output, beside the endpoint probe.
struct EarlyVersionList;
// Starts the lookup on another thread when the cached version is stale; nothing when it is fresh.
std::shared_ptr<EarlyVersionList> LookUpVersionsAhead(sdk::PluginContext& context, resources::RunHead& head,
                                                      const Clock& now = SystemNow);

// The latest published version, 0.0.0 when unknown; from `early` when it was looked up ahead.
sdk::plugin::VersionType getLatestPluginVersion(sdk::PluginContext& context, plgnEnvironment environment,
                                                const Clock& now = SystemNow, const EarlyVersionList* early = nullptr);

// Prints the reminder when `current` is older than the latest version and it was
// not printed recently.
void CheckPluginVersion(sdk::PluginContext& context, terminal::UI& ui, const sdk::plugin::VersionType& current,
                        const Clock& now = SystemNow, const EarlyVersionList* early = nullptr);

}  // namespace kf::plugin
