#pragma once
// End-to-end fixture: the sandbox (Halden service, token services, plugin
// repository) and a throw-away CIRRANE_HOME holding the host files of a signed-in
// user, with the environment that points the real executable at the sandbox.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "halden_seed.h"
#include "sandbox.h"
#include "support/run_process.h"
#include "support/temp_home.h"

namespace kf::testing {

struct E2EOptions {
  sandbox::HaldenSeed seed = sandbox::HaldenSeed::Default;
  bool signedIn = true;
  // Lifetime of the stored IAM access token; a negative one has already expired.
  std::chrono::seconds tokenLifetime{3600};
  std::string accountID = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
  // The host's API endpoint; the US South one maps to the sandbox's Halden service.
  std::string hostAPIEndpoint = "https://api.us-south.orvex.example";
  // Lifetime of the id-tokens in the clusters' user configurations.
  std::chrono::seconds idTokenLifetime{3600};
  // The sandbox offers HTTP/1.1 alone whatever KF_SANDBOX_HTTP says: for wire faults
  // that nghttpx, which brings HTTP/2, would not pass on as they are.
  bool http1Only = false;
};

// The protocol the E2E sandbox offers unless a test asks for HTTP/1.1 alone:
// "2" (HTTP/2 and HTTP/1.1 by ALPN; the default) or "1.1", from KF_SANDBOX_HTTP.
bool SandboxOffersHTTP2();

class E2E {
 public:
  explicit E2E(E2EOptions options = {});
  ~E2E();
  E2E(const E2E&) = delete;
  E2E& operator=(const E2E&) = delete;

  // Runs kubeforge with `args` in this home, pointed at the sandbox.
  ProcessResult Run(const std::vector<std::string>& args, ProcessOptions options = {}) const;

  sandbox::Sandbox& sandbox() { return sandbox_; }
  sandbox::HaldenService& halden() { return sandbox_.Halden(); }
  const std::string& home() const { return home_.path(); }
  std::string HostFile() const;      // .cirrane/config.json
  std::string CFFile() const;        // .cirrane/.cf/config.json
  std::string SettingsFile() const;  // .cirrane/plugins/kubeforge/config.json
  std::string PluginDir() const;     // .cirrane/plugins/kubeforge

  // The environment every run gets (also what the README's script sets).
  std::map<std::string, std::optional<std::string>> Environment() const;

  // "HTTP/2" when the sandbox offers it, else "HTTP/1.1": what the plugin's calls arrive with.
  std::string ExpectedProtocol() const;

  // Requests the sandbox received on the Halden API ("/v1/..." except the probe).
  std::vector<sandbox::RecordedRequest> APIRequests() const;

  // Rewrites the host files for a signed-in user with fresh tokens from the sandbox.
  void SignIn(std::chrono::seconds tokenLifetime);

 private:
  E2EOptions options_;
  TempDir home_;
  mutable sandbox::Sandbox sandbox_;
};

}  // namespace kf::testing
