/*
 * Builds the plugin's version and the metadata that describes its namespace and commands, taking
 * the last part of the version from the build number.
 */
#include <charconv>

#include "plugin/kf_plugin.h"
#include "plugin/models/command_table.h"
#include "sdk/common/run_failure.h"

#ifndef KF_PLUGIN_BUILD_NUMBER
// Applies only when the build defines no number. The value must be a string literal, as it
// initialises a const char*.
#define KF_PLUGIN_BUILD_NUMBER "390"
#endif

namespace kf::plugin {

const char* const PluginBuildNumber = KF_PLUGIN_BUILD_NUMBER;

std::string& DynamicBuildNumber() {
  static std::string number;
  return number;
}

sdk::plugin::VersionType PluginVersion() {
  std::string number = DynamicBuildNumber().empty() ? "10000" : DynamicBuildNumber();
  std::int64_t build = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), build);
  // The whole text must be consumed: "390" gives {0, 1, 390}, while "39a" stops at the letter and
  // throws.
  if (ec != std::errc() || p != number.data() + number.size()) {
    // a defect of the build, not of the run
    throw RunFailure("strconv.Atoi: parsing \"" + number + "\": invalid syntax");
  }
  return {0, 1, build};
}

sdk::plugin::PluginMetadata KfPlugin::GetMetadata() {
  sdk::plugin::PluginMetadata m;
  m.Name = "kubeforge";
  m.Version = PluginVersion();
  m.MinCliVersion = {0, 4, 9};
  m.Namespaces = models::Namespaces();
  m.Commands = models::GetPluginCommandDefinition();
  return m;
}

}  // namespace kf::plugin
