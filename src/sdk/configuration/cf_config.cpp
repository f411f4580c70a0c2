/*
 * Gives named access to the fields of one CFConfigData record held by repo_. Getters and setters
 * pass a small function to repo_.read or repo_.write, so this class keeps no copy of a field. The
 * login, organization and space checks and the user details are worked out from the stored fields
 * when asked. Some method names differ from the field behind them, so follow the lambda, not the
 * name, when tracing a value.
 */
#include "sdk/configuration/cf_config.h"

#include "sdk/configuration/claims.h"

namespace kf::configuration {
namespace {

// Starts from the NewCFConfigData defaults. When the persistor reports an existing configuration,
// PluginRepos is dropped, so the default of that field is used just for a configuration that does
// not exist yet.
CFConfigData InitialData(Persistor& persistor) {
  CFConfigData d = NewCFConfigData();
  if (persistor.Exists()) d.PluginRepos.reset();
  return d;
}

}  // namespace

// Takes ownership of the persistor and hands it on to repo_. InitialData goes along as a function,
// not as a ready record, because its result depends on the persistor.
cfConfigRepository::cfConfigRepository(std::unique_ptr<Persistor> persistor, OnError onError)
    : repo_(std::move(persistor), std::move(onError), InitialData) {}

// The lambda returns the text by value, so the caller holds a copy that later writes do not
// change.
std::string cfConfigRepository::APIVersion() const {
  return repo_.read([](const CFConfigData& d) { return d.APIVersion; });
}
void cfConfigRepository::SetAPIVersion(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.APIVersion = v; });
}

// Stored as Target; HasAPIEndpoint tests that field together with APIVersion.
std::string cfConfigRepository::APIEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.Target; });
}
void cfConfigRepository::SetAPIEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.Target = v; });
}

std::string cfConfigRepository::AuthenticationEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.AuthorizationEndpoint; });
}
void cfConfigRepository::SetAuthenticationEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.AuthorizationEndpoint = v; });
}

std::string cfConfigRepository::DopplerEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.DopplerEndpoint; });
}
void cfConfigRepository::SetDopplerEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.DopplerEndpoint = v; });
}

std::string cfConfigRepository::LoggregatorEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.LoggregatorEndpoint; });
}
void cfConfigRepository::SetLoggregatorEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.LoggregatorEndpoint = v; });
}

std::string cfConfigRepository::UAAEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.UaaEndpoint; });
}
void cfConfigRepository::SetUAAEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.UaaEndpoint = v; });
}

std::string cfConfigRepository::RoutingAPIEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return d.RoutingAPIEndpoint; });
}
void cfConfigRepository::SetRoutingAPIEndpoint(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.RoutingAPIEndpoint = v; });
}

std::string cfConfigRepository::SSHOAuthClient() const {
  return repo_.read([](const CFConfigData& d) { return d.SSHOAuthClient; });
}
void cfConfigRepository::SetSSHOAuthClient(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.SSHOAuthClient = v; });
}

std::string cfConfigRepository::MinCFCLIVersion() const {
  return repo_.read([](const CFConfigData& d) { return d.MinCLIVersion; });
}
void cfConfigRepository::SetMinCFCLIVersion(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.MinCLIVersion = v; });
}

std::string cfConfigRepository::MinRecommendedCFCLIVersion() const {
  return repo_.read([](const CFConfigData& d) { return d.MinRecommendedCLIVersion; });
}
void cfConfigRepository::SetMinRecommendedCFCLIVersion(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.MinRecommendedCLIVersion = v; });
}

// Stored as AccessToken, from which IsLoggedIn and the user details are derived.
std::string cfConfigRepository::UAAToken() const {
  return repo_.read([](const CFConfigData& d) { return d.AccessToken; });
}
void cfConfigRepository::SetUAAToken(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.AccessToken = v; });
}

std::string cfConfigRepository::UAARefreshToken() const {
  return repo_.read([](const CFConfigData& d) { return d.RefreshToken; });
}
void cfConfigRepository::SetUAARefreshToken(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.RefreshToken = v; });
}
// Stores both tokens in one write. SetUAAToken followed by SetUAARefreshToken would take two, with
// a new token beside an old refresh token in between.
void cfConfigRepository::SetUAATokens(const std::string& token, const std::string& refreshToken) {
  repo_.write([&](CFConfigData& d) {
    d.AccessToken = token;
    d.RefreshToken = refreshToken;
  });
}

configuration::OrganizationFields cfConfigRepository::OrganizationFields() const {
  return repo_.read([](const CFConfigData& d) { return d.OrganizationFields; });
}
// The parameter type needs its namespace because within the class the plain name means the method.
void cfConfigRepository::SetOrganizationFields(const configuration::OrganizationFields& v) {
  repo_.write([&](CFConfigData& d) { d.OrganizationFields = v; });
}
configuration::SpaceFields cfConfigRepository::SpaceFields() const {
  return repo_.read([](const CFConfigData& d) { return d.SpaceFields; });
}
void cfConfigRepository::SetSpaceFields(const configuration::SpaceFields& v) {
  repo_.write([&](CFConfigData& d) { d.SpaceFields = v; });
}
bool cfConfigRepository::IsSSLDisabled() const {
  return repo_.read([](const CFConfigData& d) { return d.SSLDisabled; });
}
void cfConfigRepository::SetSSLDisabled(bool v) {
  repo_.write([&](CFConfigData& d) { d.SSLDisabled = v; });
}
// Needs both fields: on a record where both are empty, SetAPIEndpoint alone leaves this false
// until SetAPIVersion has stored a version too.
bool cfConfigRepository::HasAPIEndpoint() const {
  return repo_.read([](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}
// Tests presence alone; the token is not decoded, so its expiry plays no part.
bool cfConfigRepository::IsLoggedIn() const { return !UAAToken().empty(); }
bool cfConfigRepository::HasOrganization() const {
  // Working on one copy means GUID and Name come from the same read; both must be non-empty.
  auto o = OrganizationFields();
  return !o.GUID.empty() && !o.Name.empty();
}
bool cfConfigRepository::HasSpace() const {
  auto s = SpaceFields();
  return !s.GUID.empty() && !s.Name.empty();
}
// Decodes the stored token on every call, so a new token shows at once and no cached name has to
// be reset with it.
std::string cfConfigRepository::Username() const { return DecodeUAAClaims(UAAToken()).Username; }
std::string cfConfigRepository::UserEmail() const { return DecodeUAAClaims(UAAToken()).Email; }
std::string cfConfigRepository::UserGUID() const { return DecodeUAAClaims(UAAToken()).UserGUID; }
void cfConfigRepository::SetTrace(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.Trace = v; });
}
void cfConfigRepository::SetColorEnabled(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.ColorEnabled = v; });
}
void cfConfigRepository::SetLocale(const std::string& v) {
  repo_.write([&](CFConfigData& d) { d.Locale = v; });
}
// Drops tokens, organization and space in one write. Endpoints, versions and SSLDisabled stay, so
// HasAPIEndpoint keeps its answer while IsLoggedIn turns false.
void cfConfigRepository::ClearSession() {
  repo_.write([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = {};
    d.SpaceFields = {};
  });
}

}  // namespace kf::configuration
