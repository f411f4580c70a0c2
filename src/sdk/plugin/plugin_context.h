#pragma once
// The plugin's view of its host: the host's two configuration files (with a few
// environment overrides), the plugin's own settings and directory, and renewal
// of the identity tokens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "sdk/configuration/config_repository.h"

namespace kf::rest {
struct Transport;
}

namespace kf::sdk {

class PluginConfig;  // sdk/plugin/plugin_config.h

// True when the access token given must be renewed before it is used.
using TokenCheck = std::function<bool(const std::string& token)>;

class PluginContext {
 public:
  virtual ~PluginContext() = default;
  virtual std::string APIEndpoint() const = 0;
  virtual std::string APIVersion() const = 0;
  virtual configuration::Account Account() const = 0;
  virtual std::string AccountID() const = 0;
  virtual std::string CLIName() const = 0;  // CIRRANE_CLI, else "cir"
  virtual std::string CloudName() const = 0;
  virtual std::string CloudType() const = 0;
  virtual std::string ColorEnabled() const = 0;      // CIRRANE_COLOR, else the host's setting
  virtual std::string CommandNamespace() const = 0;  // CIRRANE_PLUGIN_NAMESPACE
  virtual std::string ConsoleEndpoint() const = 0;
  virtual configuration::OrganizationFields CurrentOrg() const = 0;
  virtual configuration::SpaceFields CurrentSpace() const = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual std::int64_t HTTPTimeout() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasOrganization() const = 0;
  virtual bool HasSpace() const = 0;
  virtual std::string IAMRefreshToken() const = 0;
  virtual std::string IAMToken() const = 0;
  virtual std::string IAMTokenEndpoint() const = 0;
  virtual std::string IMSAccountID() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual bool IsSSLDisabled() const = 0;
  virtual std::string Locale() const = 0;
  virtual sdk::PluginConfig& PluginConfig() const = 0;
  virtual std::string PluginDirectory() const = 0;
  // Renew the tokens and store them in both host files; the new access token.
  // `transport` gives the time limits; the token service is reached over HTTPS only.
  // Runs of ours renew one at a time: under the host files' lock the files are read
  // again, and when `expired` says the token now stored (another run's) is good,
  // that token is the answer and nothing is renewed. Without `expired`, always renewed.
  virtual Result<std::string> RefreshIAMToken(const rest::Transport& transport, const TokenCheck& expired = {}) = 0;
  virtual Result<std::string> RefreshUAAToken(const rest::Transport& transport) = 0;
  virtual configuration::Region Region() const = 0;
  virtual configuration::ResourceGroup ResourceGroup() const = 0;
  virtual std::string Trace() const = 0;  // CIRRANE_TRACE, else the host's setting
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual std::string UAAToken() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;
  virtual std::string Username() const = 0;
  virtual bool VersionCheckEnabled() const = 0;
};

class pluginContext final : public PluginContext {
 public:
  pluginContext(std::unique_ptr<configuration::ReadWriter> coreConfig, std::unique_ptr<sdk::PluginConfig> pluginConfig,
                std::string pluginPath);
  ~pluginContext() override;  // out of line: PluginConfig is only declared here

  std::string APIEndpoint() const override;
  std::string APIVersion() const override;
  configuration::Account Account() const override;
  std::string AccountID() const override;
  std::string CLIName() const override;
  std::string CloudName() const override;
  std::string CloudType() const override;
  std::string ColorEnabled() const override;
  std::string CommandNamespace() const override;
  std::string ConsoleEndpoint() const override;
  configuration::OrganizationFields CurrentOrg() const override;
  configuration::SpaceFields CurrentSpace() const override;
  std::string DopplerEndpoint() const override;
  std::int64_t HTTPTimeout() const override;
  bool HasAPIEndpoint() const override;
  bool HasOrganization() const override;
  bool HasSpace() const override;
  std::string IAMRefreshToken() const override;
  std::string IAMToken() const override;
  std::string IAMTokenEndpoint() const override;
  std::string IMSAccountID() const override;
  bool IsLoggedIn() const override;
  bool IsSSLDisabled() const override;
  std::string Locale() const override;
  sdk::PluginConfig& PluginConfig() const override;
  std::string PluginDirectory() const override;
  Result<std::string> RefreshIAMToken(const rest::Transport& transport, const TokenCheck& expired = {}) override;
  Result<std::string> RefreshUAAToken(const rest::Transport& transport) override;
  configuration::Region Region() const override;
  configuration::ResourceGroup ResourceGroup() const override;
  std::string Trace() const override;
  std::string UAAEndpoint() const override;
  std::string UAARefreshToken() const override;
  std::string UAAToken() const override;
  std::string UserEmail() const override;
  std::string UserGUID() const override;
  std::string Username() const override;
  bool VersionCheckEnabled() const override;

  configuration::ReadWriter& coreConfig() const { return *coreConfig_; }

 private:
  std::unique_ptr<configuration::ReadWriter> coreConfig_;
  std::unique_ptr<sdk::PluginConfig> pluginConfig_;
  std::string pluginPath_;
};

// The error action of the context's host configuration: ends the run with
// "configuration error: " and the message.
[[noreturn]] void RaiseConfigurationError(const std::string& message);

// The context of a command run for the plugin named `pluginName`. Nothing is read yet.
std::unique_ptr<PluginContext> GetPluginContext(const std::string& pluginName);

// The context over `coreConfig`, with the settings file "config.json" in `pluginPath`.
std::unique_ptr<pluginContext> createPluginContext(const std::string& pluginPath,
                                                   std::unique_ptr<configuration::ReadWriter> coreConfig);

// The IAM service address that belongs to a host API endpoint: the first label
// of the host name becomes "iam" and the scheme the secure one.
std::string IAMTokenEndpointOf(const std::string& apiEndpoint);

}  // namespace kf::sdk
