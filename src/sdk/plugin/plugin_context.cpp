#include "sdk/plugin/plugin_context.h"

#include <cstdlib>
#include <regex>

#include "sdk/authentication/iam_repository.h"
#include "sdk/authentication/reader_config.h"
#include "sdk/authentication/uaa_repository.h"
#include "sdk/common/rest/client.h"
#include "sdk/common/run_failure.h"
#include "sdk/configuration/home.h"
#include "sdk/configuration/paths.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/terminal/colors.h"
#include "sdk/trace/trace.h"

namespace kf::sdk {
namespace {

// The variable's value when it is set and not empty.
// The refresh token travels in the request body: never to an address that is not https.
rest::Client TokenServiceClient(const rest::Transport& transport) {
  // Changes a copy, so the caller's transport keeps its own HTTPS setting while its other fields,
  // such as the time limits, carry over.
  rest::Transport secure = transport;
  secure.requireHTTPS = true;
  return rest::Client(secure);
}

std::string EnvOr(const char* name, const std::string& fallback) {
  std::string v = ProcessEnv(name).value_or("");
  return v.empty() ? fallback : v;
}

std::string NewOrStored(std::string fresh, std::string stored) { return fresh.empty() ? stored : fresh; }

}  // namespace

// Throwing means control does not go back to the configuration code that reported the error; the
// RunFailure unwinds to the runtime's Run, which turns it into output and an exit status.
void RaiseConfigurationError(const std::string& message) { throw RunFailure("configuration error: " + message); }

std::string IAMTokenEndpointOf(const std::string& apiEndpoint) {
  if (apiEndpoint.empty()) return "";
  // Compiled once, on the first call. The greedy last group takes everything from the first dot
  // on, so "$2" keeps the remaining labels, a port and a path: the host "api.eu.test:8443" becomes
  // "iam.eu.test:8443". A host without a dot does not match and stays as it is.
  static const std::regex kFirstLabel(R"((^https?://)?[^\.]+(\..+)+)");
  std::string replaced = std::regex_replace(apiEndpoint, kFirstLabel, "$1iam$2");
  std::string rest = replaced;
  // Any scheme is cut off here and the secure one put in front below, so a plain http endpoint
  // also yields an https address.
  if (auto at = rest.find("://"); at != std::string::npos) rest = rest.substr(at + 3);
  if (rest.empty()) return "";
  return "https://" + rest;
}

// Takes ownership of both objects. Neither may be null, because the methods below dereference them
// without a test.
pluginContext::pluginContext(std::unique_ptr<configuration::ReadWriter> coreConfig,
                             std::unique_ptr<sdk::PluginConfig> pluginConfig, std::string pluginPath)
    : coreConfig_(std::move(coreConfig)), pluginConfig_(std::move(pluginConfig)), pluginPath_(std::move(pluginPath)) {}

pluginContext::~pluginContext() = default;

std::string pluginContext::APIEndpoint() const { return coreConfig_->APIEndpoint(); }
std::string pluginContext::APIVersion() const { return coreConfig_->APIVersion(); }
configuration::Account pluginContext::Account() const { return coreConfig_->Account(); }
std::string pluginContext::AccountID() const { return coreConfig_->Account().GUID; }
std::string pluginContext::CLIName() const { return EnvOr("CIRRANE_CLI", "cir"); }
std::string pluginContext::CloudName() const { return coreConfig_->CloudName(); }
std::string pluginContext::CloudType() const { return coreConfig_->CloudType(); }
std::string pluginContext::ColorEnabled() const {
  const char* v = terminal::ColorEnvironment().cirraneColor;
  // Any non-empty value is passed on as it stands, whereas ColorsEnabledFor reacts only to exactly
  // "true" and "false".
  if (v != nullptr && *v != '\0') return v;
  return coreConfig_->ColorEnabled();
}
std::string pluginContext::CommandNamespace() const { return EnvOr("CIRRANE_PLUGIN_NAMESPACE", ""); }
std::string pluginContext::ConsoleEndpoint() const { return coreConfig_->ConsoleEndpoint(); }
configuration::OrganizationFields pluginContext::CurrentOrg() const { return coreConfig_->OrganizationFields(); }
configuration::SpaceFields pluginContext::CurrentSpace() const { return coreConfig_->SpaceFields(); }
std::string pluginContext::DopplerEndpoint() const { return coreConfig_->DopplerEndpoint(); }
std::int64_t pluginContext::HTTPTimeout() const { return coreConfig_->HTTPTimeout(); }
bool pluginContext::HasAPIEndpoint() const { return coreConfig_->HasAPIEndpoint(); }
bool pluginContext::HasOrganization() const { return coreConfig_->HasOrganization(); }
bool pluginContext::HasSpace() const { return coreConfig_->HasSpace(); }
std::string pluginContext::IAMRefreshToken() const { return coreConfig_->IAMRefreshToken(); }
std::string pluginContext::IAMToken() const { return coreConfig_->IAMToken(); }
// Derived afresh from the API endpoint on each call, so it follows a changed endpoint and is empty
// while none is set.
std::string pluginContext::IAMTokenEndpoint() const { return IAMTokenEndpointOf(APIEndpoint()); }
std::string pluginContext::IMSAccountID() const { return coreConfig_->IMSAccountID(); }
bool pluginContext::IsLoggedIn() const { return coreConfig_->IsLoggedIn(); }
bool pluginContext::IsSSLDisabled() const { return coreConfig_->IsSSLDisabled(); }
std::string pluginContext::Locale() const { return coreConfig_->Locale(); }
// The context stays the owner: the reference must not outlive it. Although the method is const,
// the settings can be changed through it.
sdk::PluginConfig& pluginContext::PluginConfig() const { return *pluginConfig_; }
std::string pluginContext::PluginDirectory() const { return pluginPath_; }

// The tokens are stored only after the service handed out a new access token (the
// repositories fail an answer without one), so a failed refresh leaves the host's
// files as they were. Each file's pair is saved in one write, and a stored token is
// never replaced by an empty one: an answer without a refresh token keeps the
// stored one, and one without a UAA access token keeps the stored UAA pair.
Result<std::string> pluginContext::RefreshIAMToken(const rest::Transport& transport, const TokenCheck& expired) {
  const std::string seen = IAMToken();
  std::vector<configuration::FileLock::Hold> holds = coreConfig_->HoldForUpdate();
  // Another run renewed while this one waited: its token is taken, so that a
  // refresh token the service rotates is never spent twice.
  if (expired) {
    std::string stored = IAMToken();
    if (!stored.empty() && stored != seen && !expired(stored)) {
      trace::Logln("The IAM token was renewed by another run; using that token");
      return stored;
    }
  }
  rest::Client client = TokenServiceClient(transport);
  authentication::ReaderTokenSource source(*coreConfig_);
  authentication::IAMAuthRepository repository(source, client);
  authentication::IAMTokens tokens = repository.RefreshToken(IAMRefreshToken());
  if (!tokens.ok()) return authentication::ToError(*tokens.error);
  coreConfig_->SetIAMTokens(tokens.IAM.AccessToken, NewOrStored(tokens.IAM.RefreshToken, IAMRefreshToken()));
  if (!tokens.UAA.AccessToken.empty()) {
    coreConfig_->SetUAATokens(tokens.UAA.AccessToken, NewOrStored(tokens.UAA.RefreshToken, UAARefreshToken()));
  }
  return tokens.IAM.AccessToken;
}

Result<std::string> pluginContext::RefreshUAAToken(const rest::Transport& transport) {
  std::vector<configuration::FileLock::Hold> holds = coreConfig_->HoldForUpdate();
  rest::Client client = TokenServiceClient(transport);
  authentication::ReaderTokenSource source(*coreConfig_);
  authentication::UAARepository repository(source, client);
  authentication::UAATokens tokens = repository.RefreshToken(UAARefreshToken());
  if (!tokens.ok()) return authentication::ToError(*tokens.error);
  coreConfig_->SetUAATokens(tokens.UAA.AccessToken, NewOrStored(tokens.UAA.RefreshToken, UAARefreshToken()));
  return tokens.UAA.AccessToken;
}

configuration::Region pluginContext::Region() const { return coreConfig_->Region(); }
configuration::ResourceGroup pluginContext::ResourceGroup() const { return coreConfig_->ResourceGroup(); }
std::string pluginContext::Trace() const {
  std::string v = ProcessEnv("CIRRANE_TRACE").value_or("");
  return v.empty() ? coreConfig_->Trace() : v;
}
std::string pluginContext::UAAEndpoint() const { return coreConfig_->UAAEndpoint(); }
std::string pluginContext::UAARefreshToken() const { return coreConfig_->UAARefreshToken(); }
std::string pluginContext::UAAToken() const { return coreConfig_->UAAToken(); }
std::string pluginContext::UserEmail() const { return coreConfig_->UserEmail(); }
std::string pluginContext::UserGUID() const { return coreConfig_->UserGUID(); }
std::string pluginContext::Username() const { return coreConfig_->Username(); }
bool pluginContext::VersionCheckEnabled() const { return !coreConfig_->CheckCLIVersionDisabled(); }

std::unique_ptr<PluginContext> GetPluginContext(const std::string& pluginName) {
  // The error action must not return, which RaiseConfigurationError ensures by throwing.
  auto core = configuration::NewCoreConfig(RaiseConfigurationError);
  return createPluginContext(configuration::PluginDir(pluginName), std::move(core));
}

std::unique_ptr<pluginContext> createPluginContext(const std::string& pluginPath,
                                                   std::unique_ptr<configuration::ReadWriter> coreConfig) {
  // The path is copied, not moved: NewPluginConfig uses it in the same argument list, and the
  // order in which arguments are evaluated is not fixed.
  return std::make_unique<pluginContext>(std::move(coreConfig), NewPluginConfig(pluginPath), pluginPath);
}

}  // namespace kf::sdk
