#include "sdk/configuration/config_repository.h"

#include "sdk/configuration/paths.h"

namespace kf::configuration {

// Takes over both repositories. Neither pointer may be null, since the calls below use them
// without a check.
configRepository::configRepository(std::unique_ptr<cfConfigRepository> cf, std::unique_ptr<cirConfigRepository> cir)
    : cf_(std::move(cf)), cir_(std::move(cir)) {}

std::string configRepository::APIEndpoint() const { return cf_->APIEndpoint(); }
std::string configRepository::APIVersion() const { return cf_->APIVersion(); }
configuration::Account configRepository::Account() const { return cir_->Account(); }
std::string configRepository::AuthenticationEndpoint() const { return cf_->AuthenticationEndpoint(); }
std::string configRepository::CLIInfoEndpoint() const { return cir_->CLIInfoEndpoint(); }
bool configRepository::CheckCLIVersionDisabled() const { return cir_->CheckCLIVersionDisabled(); }
std::string configRepository::CloudName() const { return cir_->CloudName(); }
std::string configRepository::CloudType() const { return cir_->CloudType(); }
std::string configRepository::ColorEnabled() const { return cir_->ColorEnabled(); }
std::string configRepository::ConsoleEndpoint() const { return cir_->ConsoleEndpoint(); }
std::string configRepository::DopplerEndpoint() const { return cf_->DopplerEndpoint(); }
std::int64_t configRepository::HTTPTimeout() const { return cir_->HTTPTimeout(); }
bool configRepository::HasAPIEndpoint() const { return cf_->HasAPIEndpoint(); }
bool configRepository::HasAccount() const { return cir_->HasAccount(); }
bool configRepository::HasOrganization() const { return cf_->HasOrganization(); }
bool configRepository::HasResourceGroup() const { return cir_->HasResourceGroup(); }
bool configRepository::HasSpace() const { return cf_->HasSpace(); }
std::string configRepository::IAMID() const { return cir_->IAMID(); }
std::string configRepository::IAMRefreshToken() const { return cir_->IAMRefreshToken(); }
std::string configRepository::IAMToken() const { return cir_->IAMToken(); }
std::string configRepository::IMSAccountID() const { return cir_->IMSAccountID(); }
bool configRepository::IsLoggedIn() const { return cf_->IsLoggedIn(); }
bool configRepository::IsSSLDisabled() const { return cf_->IsSSLDisabled(); }
std::string configRepository::Locale() const { return cir_->Locale(); }
std::string configRepository::LoggregatorEndpoint() const { return cf_->LoggregatorEndpoint(); }
std::string configRepository::MinCFCLIVersion() const { return cf_->MinCFCLIVersion(); }
std::string configRepository::MinRecommendedCFCLIVersion() const { return cf_->MinRecommendedCFCLIVersion(); }
configuration::OrganizationFields configRepository::OrganizationFields() const { return cf_->OrganizationFields(); }
std::optional<configuration::PluginRepo> configRepository::PluginRepo(const std::string& name) const {
  return cir_->PluginRepo(name);
}
std::optional<std::vector<configuration::PluginRepo>> configRepository::PluginRepos() const {
  return cir_->PluginRepos();
}
configuration::Region configRepository::Region() const { return cir_->Region(); }
configuration::ResourceGroup configRepository::ResourceGroup() const { return cir_->ResourceGroup(); }
std::string configRepository::RoutingAPIEndpoint() const { return cf_->RoutingAPIEndpoint(); }
std::string configRepository::SSHOAuthClient() const { return cf_->SSHOAuthClient(); }
configuration::SpaceFields configRepository::SpaceFields() const { return cf_->SpaceFields(); }
std::string configRepository::Trace() const { return cir_->Trace(); }
std::string configRepository::UAAEndpoint() const { return cf_->UAAEndpoint(); }
std::string configRepository::UAARefreshToken() const { return cf_->UAARefreshToken(); }
std::string configRepository::UAAToken() const { return cf_->UAAToken(); }
bool configRepository::UsageStatsDisabled() const { return cir_->UsageStatsDisabled(); }
std::string configRepository::UserEmail() const { return cf_->UserEmail(); }
std::string configRepository::UserGUID() const { return cf_->UserGUID(); }
std::string configRepository::Username() const { return cf_->Username(); }

void configRepository::ClearAPIInfo() {
  cf_->SetAPIEndpoint("");
  cir_->ClearAPICache();
}
void configRepository::ClearSession() {
  cf_->ClearSession();
  cir_->ClearSession();
}
void configRepository::SetAPIEndpoint(const std::string& v) { cf_->SetAPIEndpoint(v); }
void configRepository::SetAPIVersion(const std::string& v) { cf_->SetAPIVersion(v); }
void configRepository::SetAccount(const configuration::Account& v) { cir_->SetAccount(v); }
void configRepository::SetAuthenticationEndpoint(const std::string& v) { cf_->SetAuthenticationEndpoint(v); }
void configRepository::SetCLIInfoEndpoint(const std::string& v) { cir_->SetCLIInfoEndpoint(v); }
void configRepository::SetCheckCLIVersionDisabled(bool v) { cir_->SetCheckCLIVersionDisabled(v); }
void configRepository::SetColorEnabled(const std::string& v) {
  cir_->SetColorEnabled(v);
  cf_->SetColorEnabled(v);
}
void configRepository::SetConsoleEndpoint(const std::string& v) { cir_->SetConsoleEndpoint(v); }
void configRepository::SetDopplerEndpoint(const std::string& v) { cf_->SetDopplerEndpoint(v); }
void configRepository::SetHTTPTimeout(std::int64_t v) { cir_->SetHTTPTimeout(v); }
void configRepository::SetIAMRefreshToken(const std::string& v) { cir_->SetIAMRefreshToken(v); }
void configRepository::SetIAMToken(const std::string& v) { cir_->SetIAMToken(v); }
void configRepository::SetIAMTokens(const std::string& token, const std::string& refreshToken) {
  cir_->SetIAMTokens(token, refreshToken);
}
void configRepository::SetLocale(const std::string& v) {
  cir_->SetLocale(v);
  cf_->SetLocale(v);
}
void configRepository::SetLoggregatorEndpoint(const std::string& v) { cf_->SetLoggregatorEndpoint(v); }
void configRepository::SetMinCFCLIVersion(const std::string& v) { cf_->SetMinCFCLIVersion(v); }
void configRepository::SetMinRecommendedCFCLIVersion(const std::string& v) { cf_->SetMinRecommendedCFCLIVersion(v); }
void configRepository::SetOrganizationFields(const configuration::OrganizationFields& v) {
  cf_->SetOrganizationFields(v);
}
void configRepository::SetPluginRepo(const configuration::PluginRepo& v) { cir_->SetPluginRepo(v); }
void configRepository::SetRegion(const configuration::Region& v) { cir_->SetRegion(v); }
void configRepository::SetResourceGroup(const configuration::ResourceGroup& v) { cir_->SetResourceGroup(v); }
void configRepository::SetRoutingAPIEndpoint(const std::string& v) { cf_->SetRoutingAPIEndpoint(v); }
void configRepository::SetSSHOAuthClient(const std::string& v) { cf_->SetSSHOAuthClient(v); }
void configRepository::SetSSLDisabled(bool v) { cf_->SetSSLDisabled(v); }
void configRepository::SetSpaceFields(const configuration::SpaceFields& v) { cf_->SetSpaceFields(v); }
void configRepository::SetTrace(const std::string& v) {
  cir_->SetTrace(v);
  cf_->SetTrace(v);
}
void configRepository::SetUAAEndpoint(const std::string& v) { cf_->SetUAAEndpoint(v); }
void configRepository::SetUAARefreshToken(const std::string& v) { cf_->SetUAARefreshToken(v); }
void configRepository::SetUAAToken(const std::string& v) { cf_->SetUAAToken(v); }
void configRepository::SetUAATokens(const std::string& token, const std::string& refreshToken) {
  cf_->SetUAATokens(token, refreshToken);
}
void configRepository::SetUsageStatsDisabled(bool v) { cir_->SetUsageStatsDisabled(v); }
void configRepository::UnSetPluginRepo(const std::string& v) { cir_->UnSetPluginRepo(v); }

// Always the host CLI file first, so that two runs never wait for each other's second lock.
std::vector<FileLock::Hold> configRepository::HoldForUpdate() {
  std::vector<FileLock::Hold> holds;
  // A hold that fails is skipped and the second file is still tried, so the answer has zero, one
  // or two holds, and its length does not say which file is missing.
  if (auto cir = cir_->HoldAndReload()) holds.push_back(std::move(*cir));
  if (auto cf = cf_->HoldAndReload()) holds.push_back(std::move(*cf));
  // The caller has to keep this vector for as long as the update lasts, since the locks last only
  // as long as the holds in it.
  return holds;
}

std::unique_ptr<ReadWriter> NewCoreConfig(OnError onError) {
  // The Cloud Foundry path comes first. Both are plain strings, so swapped arguments would compile
  // and pair each record with the wrong file.
  return NewCoreConfigFromPath(CFConfigFilePath(), ConfigFilePath(), std::move(onError));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath, const std::string& cirConfigPath,
                                                  OnError onError) {
  return NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(cfConfigPath),
                                    std::make_unique<DiskPersistor>(cirConfigPath), std::move(onError));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cfPersistor,
                                                       std::unique_ptr<Persistor> cirPersistor, OnError onError) {
  // The error action is copied here and moved only on the next line: both repositories need it,
  // and moving it first would leave the second one without it.
  auto cf = std::make_unique<cfConfigRepository>(std::move(cfPersistor), onError);
  auto cir = std::make_unique<cirConfigRepository>(std::move(cirPersistor), std::move(onError));
  return std::make_unique<configRepository>(std::move(cf), std::move(cir));
}

}  // namespace kf::configuration
