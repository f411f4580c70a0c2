#include "sdk/configuration/defaults.h"

#include <array>
#include <cstdlib>

namespace kf::configuration {
namespace {

constexpr std::array<SettingEntry, static_cast<std::size_t>(Setting::Count_)> kTable{{
    {Setting::CirranePluginRepoURL, "PLUGIN_REPO_URL", "https://plugins.orvex.example"},
    {Setting::CFCommunityPluginRepoURL, "CF_PLUGIN_REPO_URL", "https://cf-plugins.orvex.example"},
    {Setting::CLIInfoEndpoint, "CLI_INFO_ENDPOINT", "https://clis.orvex.example/info"},
    {Setting::UAAOAuthClient, "UAA_OAUTH_CLIENT", "cf"},
    {Setting::UAAOAuthClientSecret, "UAA_OAUTH_CLIENT_SECRET", ""},
}};

// Lookups cast a Setting to an index without comparing the row's own setting, so two swapped rows
// would silently exchange their values. This check turns that into a build error.
constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].setting) != i) return false;
  }
  return true;
}
static_assert(TableInEnumOrder(), "settings table rows must follow the enum order");

}  // namespace

std::span<const SettingEntry> SettingsTable() { return kTable; }

// IAMEndpoint gives "KUBEFORGE_IAM_ENDPOINT". Count_ must not be passed: it is one past the last
// row.
std::string SettingEnvName(Setting s) {
  return "KUBEFORGE_" + std::string(kTable[static_cast<std::size_t>(s)].name);
}

std::string SettingValue(Setting s) {
  const char* env = std::getenv(SettingEnvName(s).c_str());
  // An empty variable counts as unset, so an override cannot blank out a built-in value.
  if (env != nullptr && *env != '\0') return env;
  return std::string(kTable[static_cast<std::size_t>(s)].fallback);
}

}  // namespace kf::configuration
