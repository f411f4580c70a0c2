#pragma once
// The repository of the host CLI's own configuration file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/configuration/host_records.h"
#include "sdk/configuration/record_repository.h"

namespace kf::configuration {

class cirConfigRepository {
 public:
  // Nothing is read yet; the default plugin repository is kept only when the
  // file does not exist now.
  cirConfigRepository(std::unique_ptr<Persistor> persistor, OnError onError);

  std::string ConsoleEndpoint() const;
  configuration::Region Region() const;
  std::string CloudType() const;
  std::string CloudName() const;
  std::string IAMID() const;  // from the token's claims, not the stored key
  std::string IAMToken() const;
  std::string IAMRefreshToken() const;
  std::string IMSAccountID() const;
  configuration::Account Account() const;
  bool HasAccount() const;
  configuration::ResourceGroup ResourceGroup() const;
  bool HasResourceGroup() const;
  std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) const;
  std::optional<std::vector<configuration::PluginRepo>> PluginRepos() const;
  std::string Locale() const;
  std::string Trace() const;
  std::string ColorEnabled() const;
  std::int64_t HTTPTimeout() const;
  std::string CLIInfoEndpoint() const;
  bool CheckCLIVersionDisabled() const;
  bool UsageStatsDisabled() const;

  void SetConsoleEndpoint(const std::string& v);
  void SetRegion(const configuration::Region& r);
  void SetIAMToken(const std::string& v);
  void SetIAMRefreshToken(const std::string& v);
  // Both tokens in one save, so the file never holds a token with another's partner.
  void SetIAMTokens(const std::string& token, const std::string& refreshToken);
  void SetAccount(const configuration::Account& a);
  void SetResourceGroup(const configuration::ResourceGroup& g);
  void SetPluginRepo(const configuration::PluginRepo& repo);
  void UnSetPluginRepo(const std::string& name);
  void SetLocale(const std::string& v);
  void SetTrace(const std::string& v);
  void SetColorEnabled(const std::string& v);
  void SetHTTPTimeout(std::int64_t v);
  void SetCLIInfoEndpoint(const std::string& v);
  void SetCheckCLIVersionDisabled(bool v);
  void SetUsageStatsDisabled(bool v);
  void ClearSession();
  void ClearAPICache();

  // Our runs' lock on the file, and the file read again under it (recordRepository).
  Result<FileLock::Hold> HoldAndReload() { return repo_.holdAndReload(); }

 private:
  recordRepository<CIRConfigData> repo_;
};

// The platform's name for the cloud of a region ID "<cloud>:<env>:<region>".
std::string CloudNameOfRegionID(const std::string& regionID);

}  // namespace kf::configuration
