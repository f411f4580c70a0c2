#pragma once
// The one table of built-in service addresses, client identities and limits. Each entry
// can be replaced at run time by the environment variable KUBEFORGE_<name>
// (set and not empty), which is how the sandbox and the tests point the plugin
// at loopback services.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kf {

enum class Setting {
  CirranePluginRepoURL,      // the host's public plugin repository
  CFCommunityPluginRepoURL,  // the Cloud Foundry community plugin repository
  CLIInfoEndpoint,           // where the host looks up CLI release information
  UAAOAuthClient,            // public client identity of the Cloud Foundry command line (UAA)
  UAAOAuthClientSecret,
  IAMClientID,  // public client identity of the host CLI at IAM
  IAMClientSecret,
  IAMEndpoint,  // the IAM address; empty: derived from the host's API endpoint
  // The host regions' API host names, tested against the host's API endpoint.
  CirHostUSSouth,
  CirHostStaging,  // also tells the staging environment apart
  CirHostEUDE,
  CirHostEUGB,
  CirHostAUSyd,
  // The Halden API base addresses (no trailing "/", no version).
  HaldenUSSouth,  // the default endpoint
  HaldenStaging,
  HaldenEUCentral,
  HaldenUKSouth,
  HaldenAPSouth,
  // Halden API host names that choose their own region header.
  HaldenHostUSEast,
  HaldenHostAPNorth,
  // The plugin repositories this plugin is published in.
  KfPluginRepoProd,
  KfPluginRepoStage,
  // Public documentation links shown with update advice.
  ClusterUpdateDocs,
  WorkerUpdateDocs,
  // Limits of the HTTP client.
  MaxResponseBytes,  // the most bytes of one response body, after decompression
  // Limits of an unpacked cluster configuration archive: bytes inflated in all, entries.
  KubeConfigMaxBytes,
  KubeConfigMaxEntries,
  // Add new entries above this line and a row to the table in defaults.cpp.
  Count_
};

struct SettingEntry {
  Setting setting;
  std::string_view name;      // the environment variable is "KUBEFORGE_" + name
  std::string_view fallback;  // the built-in value
};

// The whole table, in enum order.
std::span<const SettingEntry> SettingsTable();

// The environment variable that overrides `s`.
std::string SettingEnvName(Setting s);

// The entry whose name (without "KUBEFORGE_") is `name`.
std::optional<Setting> SettingByName(std::string_view name);

// The environment override when set and not empty, otherwise the built-in value.
std::string SettingValue(Setting s);

// SettingValue read as a non-negative decimal number; an override that is not
// one gives way to the built-in value.
std::uint64_t SettingNumber(Setting s);

}  // namespace kf
