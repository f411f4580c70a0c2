#pragma once
// The repository of the host's Cloud Foundry configuration file.
#include <memory>
#include <string>

#include "sdk/configuration/host_records.h"
#include "sdk/configuration/record_repository.h"

namespace kf::configuration {

class cfConfigRepository {
 public:
  // Nothing is read yet; the default plugin repository is kept only when the
  // file does not exist now.
  cfConfigRepository(std::unique_ptr<Persistor> persistor, OnError onError);

  std::string APIVersion() const;
  std::string APIEndpoint() const;  // "Target"
  std::string AuthenticationEndpoint() const;
  std::string DopplerEndpoint() const;
  std::string LoggregatorEndpoint() const;
  std::string UAAEndpoint() const;
  std::string RoutingAPIEndpoint() const;
  std::string SSHOAuthClient() const;
  std::string MinCFCLIVersion() const;
  std::string MinRecommendedCFCLIVersion() const;
  std::string UAAToken() const;         // "AccessToken"
  std::string UAARefreshToken() const;  // "RefreshToken"
  configuration::OrganizationFields OrganizationFields() const;
  configuration::SpaceFields SpaceFields() const;
  bool IsSSLDisabled() const;
  bool HasAPIEndpoint() const;
  bool IsLoggedIn() const;
  bool HasOrganization() const;
  bool HasSpace() const;
  std::string Username() const;
  std::string UserEmail() const;
  std::string UserGUID() const;

  void SetAPIVersion(const std::string& v);
  void SetAPIEndpoint(const std::string& v);
  void SetAuthenticationEndpoint(const std::string& v);
  void SetDopplerEndpoint(const std::string& v);
  void SetLoggregatorEndpoint(const std::string& v);
  void SetUAAEndpoint(const std::string& v);
  void SetRoutingAPIEndpoint(const std::string& v);
  void SetSSHOAuthClient(const std::string& v);
  void SetMinCFCLIVersion(const std::string& v);
  void SetMinRecommendedCFCLIVersion(const std::string& v);
  void SetUAAToken(const std::string& v);
  void SetUAARefreshToken(const std::string& v);
  // Both tokens in one save, so the file never holds a token with another's partner.
  void SetUAATokens(const std::string& token, const std::string& refreshToken);
  void SetOrganizationFields(const configuration::OrganizationFields& v);
  void SetSpaceFields(const configuration::SpaceFields& v);
  void SetSSLDisabled(bool v);
  void SetTrace(const std::string& v);
  void SetColorEnabled(const std::string& v);
  void SetLocale(const std::string& v);
  void ClearSession();

  // Our runs' lock on the file, and the file read again under it (recordRepository).
  Result<FileLock::Hold> HoldAndReload() { return repo_.holdAndReload(); }

 private:
  recordRepository<CFConfigData> repo_;
};

}  // namespace kf::configuration
