#include "sdk/common/settings_table.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace kf {
namespace {

constexpr std::array<SettingEntry, static_cast<std::size_t>(Setting::Count_)> kTable{{
    {Setting::CirranePluginRepoURL, "PLUGIN_REPO_URL", "https://plugins.orvex.example"},
    {Setting::CFCommunityPluginRepoURL, "CF_PLUGIN_REPO_URL", "https://cf-plugins.orvex.example"},
    {Setting::CLIInfoEndpoint, "CLI_INFO_ENDPOINT", "https://clis.orvex.example/info"},
    {Setting::UAAOAuthClient, "UAA_CLIENT_ID", "cf"},
    {Setting::UAAOAuthClientSecret, "UAA_CLIENT_SECRET", ""},
    {Setting::IAMClientID, "IAM_CLIENT_ID", "cir"},
    {Setting::IAMClientSecret, "IAM_CLIENT_SECRET", "cir"},
    {Setting::IAMEndpoint, "IAM_ENDPOINT", ""},
    {Setting::CirHostUSSouth, "CIR_HOST_US_SOUTH", "api.us-south.orvex.example"},
    {Setting::CirHostStaging, "CIR_HOST_STAGING", "api.stage1.orvex.example"},
    {Setting::CirHostEUDE, "CIR_HOST_EU_DE", "api.eu-de.orvex.example"},
    {Setting::CirHostEUGB, "CIR_HOST_EU_GB", "api.eu-gb.orvex.example"},
    {Setting::CirHostAUSyd, "CIR_HOST_AU_SYD", "api.au-syd.orvex.example"},
    {Setting::HaldenUSSouth, "HALDEN_US_SOUTH", "https://kf.us-south.halden.orvex.example"},
    {Setting::HaldenStaging, "HALDEN_STAGING", "https://kf.stage.halden.orvex.example"},
    {Setting::HaldenEUCentral, "HALDEN_EU_CENTRAL", "https://kf.eu-central.halden.orvex.example"},
    {Setting::HaldenUKSouth, "HALDEN_UK_SOUTH", "https://kf.uk-south.halden.orvex.example"},
    {Setting::HaldenAPSouth, "HALDEN_AP_SOUTH", "https://kf.ap-south.halden.orvex.example"},
    {Setting::HaldenHostUSEast, "HALDEN_HOST_US_EAST", "kf.us-east.halden.orvex.example"},
    {Setting::HaldenHostAPNorth, "HALDEN_HOST_AP_NORTH", "kf.ap-north.halden.orvex.example"},
    {Setting::KfPluginRepoProd, "KF_PLUGIN_REPO", "https://plugins.orvex.example"},
    {Setting::KfPluginRepoStage, "KF_PLUGIN_REPO_STAGE", "https://plugins.stage1.orvex.example"},
    {Setting::ClusterUpdateDocs, "CLUSTER_UPDATE_DOCS", "https://docs.orvex.example/kubeforge/cs_versions.html"},
    {Setting::WorkerUpdateDocs, "WORKER_UPDATE_DOCS",
     "https://docs.orvex.example/kubeforge/cs_cluster_update.html#worker_node"},
    {Setting::MaxResponseBytes, "MAX_RESPONSE_BYTES", "268435456"},  // 256 MiB
    {Setting::KubeConfigMaxBytes, "KUBE_CONFIG_MAX_BYTES", "67108864"},
    {Setting::KubeConfigMaxEntries, "KUBE_CONFIG_MAX_ENTRIES", "256"},
}};

constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].setting) != i) return false;
  }
  return true;
}
static_assert(TableInEnumOrder(), "settings table rows must follow the enum order");

}  // namespace

std::span<const SettingEntry> SettingsTable() { return kTable; }

std::string SettingEnvName(Setting s) { return "KUBEFORGE_" + std::string(kTable[static_cast<std::size_t>(s)].name); }

std::optional<Setting> SettingByName(std::string_view name) {
  for (const auto& e : kTable) {
    if (e.name == name) return e.setting;
  }
  return std::nullopt;
}

std::string SettingValue(Setting s) {
  const char* env = std::getenv(SettingEnvName(s).c_str());
  if (env != nullptr && *env != '\0') return env;
  return std::string(kTable[static_cast<std::size_t>(s)].fallback);
}

std::uint64_t SettingNumber(Setting s) {
  auto parse = [](std::string_view text) -> std::optional<std::uint64_t> {
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
  };
  if (auto n = parse(SettingValue(s))) return *n;
  return parse(kTable[static_cast<std::size_t>(s)].fallback).value_or(0);
}

}  // namespace kf
