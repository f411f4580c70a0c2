#include "sdk/configuration/cir_config.h"

#include <algorithm>

#include "base/strings.h"
#include "sdk/common/settings_table.h"
#include "sdk/configuration/claims.h"

namespace kf::configuration {
namespace {

CIRConfigData InitialData(Persistor& persistor) {
  CIRConfigData d = NewCIRConfigData();
  // With a file already present the default list is dropped and the optional left empty, so this
  // record does not bring in a repository that the file never held.
  if (persistor.Exists()) d.PluginRepos.reset();
  return d;
}

}  // namespace

// Splits the ID at each colon and needs exactly three parts, counting empty ones. A first part
// other than orvex is itself the cloud name, so "acme:prod:east" gives acme. For orvex the second
// part decides: "orvex:yp:us" gives cirrane and "orvex:ys1:us" gives staging. Anything else gives
// an empty text.
std::string CloudNameOfRegionID(const std::string& regionID) {
  if (regionID.empty()) return "";
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = regionID.find(':', start);
    // The last part has no colon after it, so npos takes the rest; an ID that ends in a colon
    // yields an empty last part.
    parts.push_back(regionID.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() != 3) return "";
  if (parts[0] != "orvex") return parts[0];
  if (parts[1] == "yp") return "cirrane";
  if (parts[1].starts_with("ys")) return "staging";
  return "";
}

cirConfigRepository::cirConfigRepository(std::unique_ptr<Persistor> persistor, OnError onError)
    : repo_(std::move(persistor), std::move(onError), InitialData) {}

std::string cirConfigRepository::ConsoleEndpoint() const {
  return repo_.read([](const CIRConfigData& d) { return d.ConsoleEndpoint; });
}
configuration::Region cirConfigRepository::Region() const {
  // The record's Region field holds only the name. All three fields are read in one callback, so
  // they come from the same state of the record.
  return repo_.read([](const CIRConfigData& d) { return configuration::Region{d.RegionID, d.Region, d.RegionType}; });
}
std::string cirConfigRepository::CloudType() const {
  return repo_.read([](const CIRConfigData& d) { return d.RegionType; });
}
std::string cirConfigRepository::CloudName() const { return CloudNameOfRegionID(Region().ID); }
std::string cirConfigRepository::IAMID() const { return DecodeIAMClaims(IAMToken()).IAMID; }
std::string cirConfigRepository::IAMToken() const {
  return repo_.read([](const CIRConfigData& d) { return d.IAMToken; });
}
std::string cirConfigRepository::IAMRefreshToken() const {
  return repo_.read([](const CIRConfigData& d) { return d.IAMRefreshToken; });
}
std::string cirConfigRepository::IMSAccountID() const { return DecodeIAMClaims(IAMToken()).IMSAccountID; }
configuration::Account cirConfigRepository::Account() const {
  return repo_.read([](const CIRConfigData& d) { return d.Account; });
}
bool cirConfigRepository::HasAccount() const { return !Account().GUID.empty(); }
configuration::ResourceGroup cirConfigRepository::ResourceGroup() const {
  return repo_.read([](const CIRConfigData& d) { return d.ResourceGroup; });
}
// Both the GUID and the name must be present, unlike HasAccount, where the GUID alone is enough.
bool cirConfigRepository::HasResourceGroup() const {
  auto g = ResourceGroup();
  return !g.GUID.empty() && !g.Name.empty();
}
// Searches a copy of the list and returns the first entry whose lower-cased name matches. No list
// and no match both give nullopt; PluginRepos tells them apart.
std::optional<configuration::PluginRepo> cirConfigRepository::PluginRepo(const std::string& name) const {
  auto repos = PluginRepos();
  if (!repos) return std::nullopt;
  std::string want = ToLower(name);
  for (const auto& r : *repos) {
    if (ToLower(r.Name) == want) return r;
  }
  return std::nullopt;
}
std::optional<std::vector<configuration::PluginRepo>> cirConfigRepository::PluginRepos() const {
  return repo_.read([](const CIRConfigData& d) { return d.PluginRepos; });
}
std::string cirConfigRepository::Locale() const {
  return repo_.read([](const CIRConfigData& d) { return d.Locale; });
}
std::string cirConfigRepository::Trace() const {
  return repo_.read([](const CIRConfigData& d) { return d.Trace; });
}
std::string cirConfigRepository::ColorEnabled() const {
  return repo_.read([](const CIRConfigData& d) { return d.ColorEnabled; });
}
std::int64_t cirConfigRepository::HTTPTimeout() const {
  return repo_.read([](const CIRConfigData& d) { return d.HTTPTimeout; });
}
std::string cirConfigRepository::CLIInfoEndpoint() const {
  std::string v = repo_.read([](const CIRConfigData& d) { return d.CLIInfoEndpoint; });
  // An empty stored value counts as not set, so storing an empty text brings the setting's own
  // value back.
  return v.empty() ? SettingValue(Setting::CLIInfoEndpoint) : v;
}
bool cirConfigRepository::CheckCLIVersionDisabled() const {
  return repo_.read([](const CIRConfigData& d) { return d.CheckCLIVersionDisabled; });
}
bool cirConfigRepository::UsageStatsDisabled() const {
  return repo_.read([](const CIRConfigData& d) { return d.UsageStatsDisabled; });
}

void cirConfigRepository::SetConsoleEndpoint(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.ConsoleEndpoint = v; });
}
void cirConfigRepository::SetRegion(const configuration::Region& r) {
  repo_.write([&](CIRConfigData& d) {
    d.RegionID = r.ID;
    d.Region = r.Name;
    d.RegionType = r.Type;
  });
}
void cirConfigRepository::SetIAMToken(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.IAMToken = v; });
}
void cirConfigRepository::SetIAMRefreshToken(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.IAMRefreshToken = v; });
}
void cirConfigRepository::SetIAMTokens(const std::string& token, const std::string& refreshToken) {
  repo_.write([&](CIRConfigData& d) {
    d.IAMToken = token;
    d.IAMRefreshToken = refreshToken;
  });
}
void cirConfigRepository::SetAccount(const configuration::Account& a) {
  repo_.write([&](CIRConfigData& d) { d.Account = a; });
}
void cirConfigRepository::SetResourceGroup(const configuration::ResourceGroup& g) {
  repo_.write([&](CIRConfigData& d) { d.ResourceGroup = g; });
}
void cirConfigRepository::SetPluginRepo(const configuration::PluginRepo& repo) {
  repo_.write([&](CIRConfigData& d) {
    // The optional must hold a list before push_back. An entry whose name is already present goes
    // in after the older one, which PluginRepo goes on finding first.
    if (!d.PluginRepos) d.PluginRepos.emplace();
    d.PluginRepos->push_back(repo);
  });
}
void cirConfigRepository::UnSetPluginRepo(const std::string& name) {
  repo_.write([&](CIRConfigData& d) {
    if (!d.PluginRepos) return;
    std::string want = ToLower(name);
    auto& list = *d.PluginRepos;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return ToLower(r.Name) == want; });
    // Removes the first match only. Taking out the last entry leaves an empty list, not an absent
    // one.
    if (it != list.end()) list.erase(it);
  });
}
void cirConfigRepository::SetLocale(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.Locale = v; });
}
void cirConfigRepository::SetTrace(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.Trace = v; });
}
void cirConfigRepository::SetColorEnabled(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.ColorEnabled = v; });
}
void cirConfigRepository::SetHTTPTimeout(std::int64_t v) {
  repo_.write([&](CIRConfigData& d) { d.HTTPTimeout = v; });
}
void cirConfigRepository::SetCLIInfoEndpoint(const std::string& v) {
  repo_.write([&](CIRConfigData& d) { d.CLIInfoEndpoint = v; });
}
void cirConfigRepository::SetCheckCLIVersionDisabled(bool v) {
  repo_.write([&](CIRConfigData& d) { d.CheckCLIVersionDisabled = v; });
}
void cirConfigRepository::SetUsageStatsDisabled(bool v) {
  repo_.write([&](CIRConfigData& d) { d.UsageStatsDisabled = v; });
}
// Drops the tokens, account and resource group in one write; the region, endpoints and preferences
// stay.
void cirConfigRepository::ClearSession() {
  repo_.write([](CIRConfigData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = {};
    d.ResourceGroup = {};
  });
}
// With the region ID emptied, CloudName answers an empty text too until SetRegion stores a new
// one.
void cirConfigRepository::ClearAPICache() {
  repo_.write([](CIRConfigData& d) {
    d.Region.clear();
    d.RegionID.clear();
    d.ConsoleEndpoint.clear();
  });
}

}  // namespace kf::configuration
