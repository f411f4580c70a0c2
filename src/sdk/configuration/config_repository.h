#pragma once
// The host configuration as one interface over its two files: the Cloud Foundry
// file and the host CLI file. Errors never come back from these operations; they
// go to the error action given at construction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/configuration/cf_config.h"
#include "sdk/configuration/cir_config.h"
#include "sdk/configuration/host_records.h"
#include "sdk/configuration/record_repository.h"

namespace kf::configuration {

// The query side, for code that has no need to change the configuration. Answers come back by
// value, so one kept by the caller does not follow later changes.
class Reader {
 public:
  // Virtual because the factories hand out a configRepository through a base pointer, which later
  // deletes it.
  virtual ~Reader() = default;
  virtual std::string APIEndpoint() const = 0;
  virtual std::string APIVersion() const = 0;
  virtual configuration::Account Account() const = 0;
  virtual std::string AuthenticationEndpoint() const = 0;
  // When the stored value is empty this answers with the default setting, so the answer does not
  // show whether the file has a value.
  virtual std::string CLIInfoEndpoint() const = 0;
  virtual bool CheckCLIVersionDisabled() const = 0;
  // Derived from the region ID, and empty when that ID does not have three parts separated by
  // colons.
  virtual std::string CloudName() const = 0;
  virtual std::string CloudType() const = 0;
  virtual std::string ColorEnabled() const = 0;
  virtual std::string ConsoleEndpoint() const = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual std::int64_t HTTPTimeout() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  // True when the stored account has a GUID; its other fields are not looked at.
  virtual bool HasAccount() const = 0;
  virtual bool HasOrganization() const = 0;
  // Needs both a GUID and a name, so a group stored with only one of them counts as none.
  virtual bool HasResourceGroup() const = 0;
  virtual bool HasSpace() const = 0;
  // A label for the user taken from the IAM token's claims; empty when there is no token or it
  // cannot be decoded.
  virtual std::string IAMID() const = 0;
  virtual std::string IAMRefreshToken() const = 0;
  virtual std::string IAMToken() const = 0;
  // Comes from the IAM token, not from the stored account, so SetAccount does not change it.
  virtual std::string IMSAccountID() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual bool IsSSLDisabled() const = 0;
  virtual std::string Locale() const = 0;
  virtual std::string LoggregatorEndpoint() const = 0;
  virtual std::string MinCFCLIVersion() const = 0;
  virtual std::string MinRecommendedCFCLIVersion() const = 0;
  virtual configuration::OrganizationFields OrganizationFields() const = 0;
  // The name is compared without regard to case and the first entry that fits is returned, or
  // nullopt when there is none.
  virtual std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) const = 0;
  // Nullopt means that there is no list at all, which differs from an empty list, such as the one
  // left after the last entry is removed.
  virtual std::optional<std::vector<configuration::PluginRepo>> PluginRepos() const = 0;
  virtual configuration::Region Region() const = 0;
  virtual configuration::ResourceGroup ResourceGroup() const = 0;
  virtual std::string RoutingAPIEndpoint() const = 0;
  virtual std::string SSHOAuthClient() const = 0;
  virtual configuration::SpaceFields SpaceFields() const = 0;
  virtual std::string Trace() const = 0;
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual std::string UAAToken() const = 0;
  virtual bool UsageStatsDisabled() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;
  virtual std::string Username() const = 0;
};

// The change side. Each setter is a write of its own, so another run can come between two of them
// unless the holds from HoldForUpdate are kept meanwhile.
class ReadWriter : public Reader {
 public:
  // Forgets the target: the API endpoint, the region's name and ID, and the console endpoint.
  virtual void ClearAPIInfo() = 0;
  // Ends the login in both files; on the host CLI side the tokens, account and resource group go,
  // while the region stays.
  virtual void ClearSession() = 0;
  virtual void SetAPIEndpoint(const std::string& v) = 0;
  virtual void SetAPIVersion(const std::string& v) = 0;
  virtual void SetAccount(const configuration::Account& v) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& v) = 0;
  // An empty text takes the stored value away, and CLIInfoEndpoint answers with the default again.
  virtual void SetCLIInfoEndpoint(const std::string& v) = 0;
  virtual void SetCheckCLIVersionDisabled(bool v) = 0;
  virtual void SetColorEnabled(const std::string& v) = 0;
  virtual void SetConsoleEndpoint(const std::string& v) = 0;
  virtual void SetDopplerEndpoint(const std::string& v) = 0;
  virtual void SetHTTPTimeout(std::int64_t v) = 0;
  virtual void SetIAMRefreshToken(const std::string& v) = 0;
  // Leaves the refresh token as it is; when both are renewed, SetIAMTokens keeps the pair
  // together.
  virtual void SetIAMToken(const std::string& v) = 0;
  // The IAM access and refresh token in one write of the host CLI file.
  virtual void SetIAMTokens(const std::string& token, const std::string& refreshToken) = 0;
  virtual void SetLocale(const std::string& v) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& v) = 0;
  virtual void SetMinCFCLIVersion(const std::string& v) = 0;
  virtual void SetMinRecommendedCFCLIVersion(const std::string& v) = 0;
  virtual void SetOrganizationFields(const configuration::OrganizationFields& v) = 0;
  // Adds to the end of the list, starting one if there is none, without looking for an entry of
  // the same name.
  virtual void SetPluginRepo(const configuration::PluginRepo& v) = 0;
  // Stores the ID, name and type together, so CloudName and CloudType change with the same write.
  virtual void SetRegion(const configuration::Region& v) = 0;
  virtual void SetResourceGroup(const configuration::ResourceGroup& v) = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& v) = 0;
  virtual void SetSSHOAuthClient(const std::string& v) = 0;
  virtual void SetSSLDisabled(bool v) = 0;
  virtual void SetSpaceFields(const configuration::SpaceFields& v) = 0;
  virtual void SetTrace(const std::string& v) = 0;
  virtual void SetUAAEndpoint(const std::string& v) = 0;
  virtual void SetUAARefreshToken(const std::string& v) = 0;
  virtual void SetUAAToken(const std::string& v) = 0;
  // The UAA access and refresh token in one write of the Cloud Foundry file.
  virtual void SetUAATokens(const std::string& token, const std::string& refreshToken) = 0;
  virtual void SetUsageStatsDisabled(bool v) = 0;
  // Takes the repository's name, compared without regard to case, and removes at most one entry.
  virtual void UnSetPluginRepo(const std::string& v) = 0;

  // Takes our runs' lock on both files (the host CLI file first) and reads them
  // again; while the holds live, what this answers is what the files hold and no
  // other run of ours changes them. A lock that could not be had is missing from
  // the answer (the wait is traced) and the run goes on without it.
  virtual std::vector<FileLock::Hold> HoldForUpdate() = 0;
};

// Trace, ColorEnabled and Locale are read from the host CLI file; their setters
// write the host CLI file first, then the Cloud Foundry file.
class configRepository final : public ReadWriter {
 public:
  configRepository(std::unique_ptr<cfConfigRepository> cf, std::unique_ptr<cirConfigRepository> cir);

  std::string APIEndpoint() const override;
  std::string APIVersion() const override;
  configuration::Account Account() const override;
  std::string AuthenticationEndpoint() const override;
  std::string CLIInfoEndpoint() const override;
  bool CheckCLIVersionDisabled() const override;
  std::string CloudName() const override;
  std::string CloudType() const override;
  std::string ColorEnabled() const override;
  std::string ConsoleEndpoint() const override;
  std::string DopplerEndpoint() const override;
  std::int64_t HTTPTimeout() const override;
  bool HasAPIEndpoint() const override;
  bool HasAccount() const override;
  bool HasOrganization() const override;
  bool HasResourceGroup() const override;
  bool HasSpace() const override;
  std::string IAMID() const override;
  std::string IAMRefreshToken() const override;
  std::string IAMToken() const override;
  std::string IMSAccountID() const override;
  bool IsLoggedIn() const override;
  bool IsSSLDisabled() const override;
  std::string Locale() const override;
  std::string LoggregatorEndpoint() const override;
  std::string MinCFCLIVersion() const override;
  std::string MinRecommendedCFCLIVersion() const override;
  configuration::OrganizationFields OrganizationFields() const override;
  std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) const override;
  std::optional<std::vector<configuration::PluginRepo>> PluginRepos() const override;
  configuration::Region Region() const override;
  configuration::ResourceGroup ResourceGroup() const override;
  std::string RoutingAPIEndpoint() const override;
  std::string SSHOAuthClient() const override;
  configuration::SpaceFields SpaceFields() const override;
  std::string Trace() const override;
  std::string UAAEndpoint() const override;
  std::string UAARefreshToken() const override;
  std::string UAAToken() const override;
  bool UsageStatsDisabled() const override;
  std::string UserEmail() const override;
  std::string UserGUID() const override;
  std::string Username() const override;

  void ClearAPIInfo() override;
  void ClearSession() override;
  void SetAPIEndpoint(const std::string& v) override;
  void SetAPIVersion(const std::string& v) override;
  void SetAccount(const configuration::Account& v) override;
  void SetAuthenticationEndpoint(const std::string& v) override;
  void SetCLIInfoEndpoint(const std::string& v) override;
  void SetCheckCLIVersionDisabled(bool v) override;
  void SetColorEnabled(const std::string& v) override;
  void SetConsoleEndpoint(const std::string& v) override;
  void SetDopplerEndpoint(const std::string& v) override;
  void SetHTTPTimeout(std::int64_t v) override;
  void SetIAMRefreshToken(const std::string& v) override;
  void SetIAMToken(const std::string& v) override;
  void SetIAMTokens(const std::string& token, const std::string& refreshToken) override;
  void SetLocale(const std::string& v) override;
  void SetLoggregatorEndpoint(const std::string& v) override;
  void SetMinCFCLIVersion(const std::string& v) override;
  void SetMinRecommendedCFCLIVersion(const std::string& v) override;
  void SetOrganizationFields(const configuration::OrganizationFields& v) override;
  void SetPluginRepo(const configuration::PluginRepo& v) override;
  void SetRegion(const configuration::Region& v) override;
  void SetResourceGroup(const configuration::ResourceGroup& v) override;
  void SetRoutingAPIEndpoint(const std::string& v) override;
  void SetSSHOAuthClient(const std::string& v) override;
  void SetSSLDisabled(bool v) override;
  void SetSpaceFields(const configuration::SpaceFields& v) override;
  void SetTrace(const std::string& v) override;
  void SetUAAEndpoint(const std::string& v) override;
  void SetUAARefreshToken(const std::string& v) override;
  void SetUAAToken(const std::string& v) override;
  void SetUAATokens(const std::string& token, const std::string& refreshToken) override;
  void SetUsageStatsDisabled(bool v) override;
  void UnSetPluginRepo(const std::string& v) override;
  // Dropping the answer at once gives up the locks, and what was read again may then grow old
  // before it is used.
  std::vector<FileLock::Hold> HoldForUpdate() override;

 private:
  // Each repository keeps its own record and takes its own lock, so a change that spans both files
  // is two writes, not one atomic step.
  std::unique_ptr<cfConfigRepository> cf_;
  std::unique_ptr<cirConfigRepository> cir_;
};

// Both host files at their usual places (paths.h).
std::unique_ptr<ReadWriter> NewCoreConfig(OnError onError);
std::unique_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath, const std::string& cirConfigPath,
                                                  OnError onError);
// The factory that the other two end in. It takes any Persistor, so the records can be kept
// somewhere other than in the usual files, and it gives both repositories the same error action.
std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cfPersistor,
                                                       std::unique_ptr<Persistor> cirPersistor, OnError onError);

}  // namespace kf::configuration
