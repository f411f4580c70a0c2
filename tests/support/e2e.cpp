/*
 * Builds the world an end-to-end test runs in: a started sandbox, a temporary home with signed-in
 * host files, and an environment that leads the child process to both. The constructor starts the
 * sandbox before seeding it and signing in, since the tokens come from it. Run() then merges
 * Environment() into the test's own options, and APIRequests() shows what arrived.
 */
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "halden.h"
#include "signed_in_home.h"

namespace kf::testing {

namespace {

sandbox::Options SandboxOptions(const E2EOptions& e) {
  sandbox::Options o;
  o.idTokenLifetime = e.idTokenLifetime;
  // http1Only is tested first, so a test that sets it does not depend on KF_SANDBOX_HTTP at all.
  o.http2 = !e.http1Only && SandboxOffersHTTP2();
  return o;
}

}  // namespace

// Unset, empty and "2" mean HTTP/2. Any value other than "1.1" records a test failure and then
// falls back to HTTP/1.1.
bool SandboxOffersHTTP2() {
  const char* chosen = std::getenv("KF_SANDBOX_HTTP");
  std::string value = chosen ? chosen : "";
  if (value.empty() || value == "2") return true;
  if (value != "1.1") ADD_FAILURE() << "KF_SANDBOX_HTTP is \"" << value << "\"; it takes 2 or 1.1";
  return false;
}

std::string E2E::ExpectedProtocol() const { return sandbox_.options().http2 ? "HTTP/2" : "HTTP/1.1"; }

// options_ is declared before sandbox_ in the class, so it is already filled when SandboxOptions
// reads it.
E2E::E2E(E2EOptions options) : options_(std::move(options)), sandbox_(SandboxOptions(options_)) {
  Status started = sandbox_.Start();
  if (!started) ADD_FAILURE() << "sandbox did not start: " << started.error().message;
  sandbox_.Halden().LoadSeed(options_.seed);
  if (options_.signedIn) SignIn(options_.tokenLifetime);
}

E2E::~E2E() { sandbox_.Stop(); }

void E2E::SignIn(std::chrono::seconds tokenLifetime) {
  sandbox::SignedInUser user;
  user.tokenLifetime = tokenLifetime;
  user.accountID = options_.accountID;
  user.hostAPIEndpoint = options_.hostAPIEndpoint;
  Status written = sandbox::WriteSignedInHome(sandbox_, home_.path(), user);
  if (!written) ADD_FAILURE() << written.error().message;
}

std::string E2E::HostFile() const { return home_ / ".cirrane/config.json"; }
std::string E2E::CFFile() const { return home_ / ".cirrane/.cf/config.json"; }
std::string E2E::PluginDir() const { return home_ / ".cirrane/plugins/kubeforge"; }
std::string E2E::SettingsFile() const { return PluginDir() + "/config.json"; }

std::map<std::string, std::optional<std::string>> E2E::Environment() const {
  std::string base = sandbox_.BaseURL();
  return {
      {"CIRRANE_HOME", home_.path()},
      {"SSL_CERT_FILE", sandbox_.CAFile()},
      {"KUBEFORGE_HALDEN_US_SOUTH", base},
      {"KUBEFORGE_IAM_ENDPOINT", base},
      {"KUBEFORGE_KF_PLUGIN_REPO", base},
      {"KUBEFORGE_KF_PLUGIN_REPO_STAGE", base},
      {"CIRRANE_KF_TIMEOUT", "10"},
      // An empty, fresh user-message cache keeps the service's messages out of
      // command output; tests of the notices remove these two.
      {"user-messages", "[]"},
      {"user-messages-expires-at", "2999-01-01T00:00:00Z"},
      // the sandbox is reached directly unless a test sets a proxy
      {"https_proxy", std::nullopt},
      {"HTTPS_PROXY", std::nullopt},
      {"http_proxy", std::nullopt},
      {"HTTP_PROXY", std::nullopt},
      {"all_proxy", std::nullopt},
      {"ALL_PROXY", std::nullopt},
      {"no_proxy", std::nullopt},
      {"NO_PROXY", std::nullopt},
  };
}

ProcessResult E2E::Run(const std::vector<std::string>& args, ProcessOptions options) const {
  // emplace keeps an entry that is already there, so the test's own variables win over the
  // defaults, including a nullopt that removes one, such as "user-messages".
  for (auto& [k, v] : Environment()) options.env.emplace(k, v);
  return RunKubeforge(home_.path(), args, std::move(options));
}

std::vector<sandbox::RecordedRequest> E2E::APIRequests() const {
  std::vector<sandbox::RecordedRequest> out;
  for (auto& r : sandbox_.Requests()) {
    // rfind with position 0 matches only at the start of the path, so "/v1/clusters" counts and
    // "/x/v1/clusters" does not.
    if (r.path.rfind("/v1/", 0) == 0 && r.path != "/v1/config") out.push_back(r);
  }
  return out;
}

}  // namespace kf::testing
