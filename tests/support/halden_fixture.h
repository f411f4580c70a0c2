/*
 * Lets a test call the plugin's Halden code inside its own process against a local sandbox. The
 * constructor starts the sandbox and points the environment at it; SignIn() writes the host files
 * and creates the plugin context; Endpoint() builds the client from that context, signing in first
 * if the test has not. StoredTokens() reads the files back, which shows whether a refresh was
 * saved.
 */
#pragma once
// A signed-in host (temporary home with both host files) whose Halden API, IAM
// and UAA services are one local sandbox that the process trusts; the trace can
// be captured into a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/resources/halden_endpoint.h"
#include "sandbox.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/trace/trace.h"
#include "support/temp_home.h"

namespace kf::testing {

// StoredTokens() fills this by position, so the order of the fields matters.
struct HostTokens {
  std::string iam, iamRefresh, uaa, uaaRefresh;
};

class HaldenFixture : public ::testing::Test {
 protected:
  explicit HaldenFixture(sandbox::Options options = {})
      : sandbox_(std::move(options)), home_("CIRRANE_HOME", dir_.path()) {
    Status started = sandbox_.Start();
    if (!started) ADD_FAILURE() << "sandbox did not start: " << started.error().message;
    // These two variables are optionals because their values exist only once the sandbox has
    // started.
    caFile_.emplace("SSL_CERT_FILE", sandbox_.CAFile());
    iamEndpoint_.emplace("KUBEFORGE_IAM_ENDPOINT", sandbox_.BaseURL());
  }

  ~HaldenFixture() override { StopTrace(); }

  // Writes both host files with a token valid for `lifetime` (negative: expired).
  void SignIn(std::chrono::seconds lifetime = std::chrono::hours(1), std::string spaceGUID = "space-guid",
              std::string iamToken = "") {
    // A given iamToken is stored as it stands, without a "Bearer " prefix added; `lifetime` then
    // affects the UAA token alone.
    if (iamToken.empty()) iamToken = "Bearer " + sandbox_.MakeAccessToken(lifetime);
    nlohmann::json cir = {{"IAMToken", iamToken},
                          {"IAMRefreshToken", sandbox_.IssueRefreshToken("iam")},
                          {"Account", {{"GUID", "account-guid"}, {"Name", "acc"}, {"Owner", "o"}}},
                          {"Region", "us-south"},
                          {"RegionID", "orvex:yp:us-south"}};
    nlohmann::json cf = {{"ConfigVersion", 3},
                         {"Target", sandbox_.BaseURL()},
                         {"APIVersion", "2.0"},
                         {"AuthorizationEndpoint", sandbox_.BaseURL()},
                         {"UaaEndpoint", sandbox_.BaseURL()},
                         {"AccessToken", "bearer " + sandbox_.MakeAccessToken(lifetime, "uaa-user")},
                         {"RefreshToken", sandbox_.IssueRefreshToken("uaa")},
                         {"SpaceFields", {{"GUID", spaceGUID}, {"Name", "dev"}}}};
    WriteFileText(dir_ / ".cirrane/config.json", cir.dump());
    WriteFileText(dir_ / ".cirrane/.cf/config.json", cf.dump());
    // A second SignIn() replaces the context, so call Endpoint() again afterwards to get a client
    // built from the new one.
    context_ = sdk::GetPluginContext("kubeforge");
    context_->PluginConfig().Set("api-kf-endpoint", sandbox_.BaseURL());
  }

  // The endpoint of a run; the pause after a refresh is counted, not waited for.
  plugin::resources::HaldenEndpoint& Endpoint(const std::string& user = "", const std::string& key = "") {
    if (!context_) SignIn();
    // Each call replaces endpoint_, so a reference from an earlier call is no longer valid.
    // pauses_ is not cleared and goes on counting across endpoints.
    endpoint_ = plugin::resources::GetHaldenEndpoint(*context_, user, key);
    endpoint_->Pause = [this](std::int64_t seconds) { pauses_.push_back(std::chrono::seconds(seconds)); };
    return *endpoint_;
  }

  HostTokens StoredTokens() const {
    // A missing file reads as "", on which parse throws, so a test without a sign-in fails here.
    auto cir = nlohmann::json::parse(ReadFileText(dir_ / ".cirrane/config.json"));
    auto cf = nlohmann::json::parse(ReadFileText(dir_ / ".cirrane/.cf/config.json"));
    return {cir["IAMToken"], cir["IAMRefreshToken"], cf["AccessToken"], cf["RefreshToken"]};
  }

  void StartTrace() { trace::SetLogger(trace::NewFileLogger(dir_ / "trace.log")); }
  // Closes the trace file and returns its text.
  std::string StopTrace() {
    // Without a StartTrace() before it there is no file to open, and the result is "".
    trace::SetLogger(std::make_unique<trace::NullLogger>());
    std::ifstream in(dir_ / "trace.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Members are destroyed from the last to the first: the endpoint goes before its context, the
  // variables are restored before dir_ is deleted, and the sandbox goes last.
  sandbox::Sandbox sandbox_;
  TempDir dir_;
  ScopedEnv home_;
  std::optional<ScopedEnv> caFile_;
  std::optional<ScopedEnv> iamEndpoint_;
  std::unique_ptr<sdk::PluginContext> context_;
  std::unique_ptr<plugin::resources::HaldenEndpoint> endpoint_;
  std::vector<std::chrono::seconds> pauses_;
};

}  // namespace kf::testing
