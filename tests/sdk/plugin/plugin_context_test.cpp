#include "sdk/plugin/plugin_context.h"

#include <gtest/gtest.h>

#include "sdk/common/rest/client.h"
#include "sdk/common/run_failure.h"
#include "sdk/plugin/plugin_config.h"
#include "support/temp_home.h"

namespace kf::sdk {
namespace {

using kf::testing::ReadFileText;
using kf::testing::ScopedEnv;
using kf::testing::TempDir;
using kf::testing::WriteFileText;

class Context : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `dir` must stay declared before `home`, whose
  // initializer needs the path. Destruction runs in reverse, so `home` goes before the directory
  // does.
  Context() : home("CIRRANE_HOME", dir.path()) {}
  std::string cirFile() const { return dir / ".cirrane/config.json"; }
  std::string cfFile() const { return dir / ".cirrane/.cf/config.json"; }
  TempDir dir;
  ScopedEnv home;
};

TEST_F(Context, BuiltOverTheHostFilesAndThePluginDirectory) {
  WriteFileText(cirFile(), R"({"Trace":"false","ColorEnabled":"false","Locale":"de_DE","RegionID":"orvex:ys1:eu",
      "Account":{"GUID":"acc"},"CheckCLIVersionDisabled":true,"HTTPTimeout":30})");
  WriteFileText(cfFile(), R"({"ConfigVersion":3,"Target":"https://api.eu.orvex.example","APIVersion":""})");
  auto ctx = GetPluginContext("kubeforge");
  EXPECT_EQ(ctx->PluginDirectory(), kf::testing::NativePath(dir.path() + "/.cirrane/plugins/kubeforge"));
  EXPECT_EQ(ctx->Locale(), "de_DE");
  EXPECT_EQ(ctx->AccountID(), "acc");
  // Neither file contains the word "staging", so this name is not simply read back from a key.
  EXPECT_EQ(ctx->CloudName(), "staging");
  EXPECT_FALSE(ctx->VersionCheckEnabled());
  EXPECT_EQ(ctx->HTTPTimeout(), 30);
  // The target is handed out even though the next check says there is no usable endpoint; callers
  // must ask HasAPIEndpoint rather than test for an empty string.
  EXPECT_EQ(ctx->APIEndpoint(), "https://api.eu.orvex.example");
  EXPECT_FALSE(ctx->HasAPIEndpoint()) << "a target without an API version";
  EXPECT_EQ(ctx->IAMTokenEndpoint(), "https://iam.eu.orvex.example");
  // Set has to reach the plugin's own config.json by itself: the file is read straight afterwards,
  // with no save call between.
  ASSERT_TRUE(ctx->PluginConfig().Set("api-kf-endpoint", "https://kf.orvex.example").ok());
  EXPECT_NE(ReadFileText(dir / ".cirrane/plugins/kubeforge/config.json").find("kf.orvex.example"), std::string::npos);
}

TEST_F(Context, LoginDependsOnlyOnTheUAAToken) {
  WriteFileText(cirFile(), R"({"IAMToken":"Bearer x.y.z"})");
  auto ctx = GetPluginContext("kubeforge");
  EXPECT_FALSE(ctx->IsLoggedIn());
  // A second configuration object over the same two paths stores the token, and a fresh context
  // then has to find it on disk.
  auto core = configuration::NewCoreConfigFromPath(cfFile(), cirFile(), RaiseConfigurationError);
  core->SetUAAToken("bearer a.b.c");
  EXPECT_TRUE(GetPluginContext("kubeforge")->IsLoggedIn());
}

TEST_F(Context, EnvironmentOverrides) {
  WriteFileText(cirFile(), R"({"Trace":"false","ColorEnabled":"true"})");
  auto ctx = GetPluginContext("kubeforge");
  struct Case {
    const char* var;
    std::optional<std::string> value;
    std::function<std::string()> read;
    std::string want;
  };
  // An empty variable counts as unset: with CIRRANE_COLOR="" the file's "true" comes back, and
  // with CIRRANE_CLI="" the default "cir". The context is built once before the loop, so its
  // accessors must look at the environment when called.
  const Case cases[] = {
      {"CIRRANE_TRACE", "true", [&] { return ctx->Trace(); }, "true"},
      {"CIRRANE_TRACE", "", [&] { return ctx->Trace(); }, "false"},
      {"CIRRANE_TRACE", std::nullopt, [&] { return ctx->Trace(); }, "false"},
      {"CIRRANE_COLOR", "false", [&] { return ctx->ColorEnabled(); }, "false"},
      {"CIRRANE_COLOR", "", [&] { return ctx->ColorEnabled(); }, "true"},
      {"CIRRANE_CLI", std::nullopt, [&] { return ctx->CLIName(); }, "cir"},
      {"CIRRANE_CLI", "", [&] { return ctx->CLIName(); }, "cir"},
      {"CIRRANE_CLI", "mycli", [&] { return ctx->CLIName(); }, "mycli"},
      {"CIRRANE_PLUGIN_NAMESPACE", std::nullopt, [&] { return ctx->CommandNamespace(); }, ""},
      {"CIRRANE_PLUGIN_NAMESPACE", "kf", [&] { return ctx->CommandNamespace(); }, "kf"},
  };
  for (const auto& c : cases) {
    ScopedEnv env(c.var, c.value);
    EXPECT_EQ(c.read(), c.want) << c.var << "=" << c.value.value_or("(unset)");
  }
}

TEST_F(Context, ConfigurationErrorsEndTheRun) {
  WriteFileText(dir / ".cirrane", "a file where the directory should be");
  // This call stands outside the try block: a broken home must not fail here but at the first
  // value read.
  auto ctx = GetPluginContext("kubeforge");
  try {
    ctx->Locale();
    FAIL() << "expected the run to end";
  } catch (const RunFailure& f) {
    EXPECT_TRUE(f.text().starts_with("configuration error: ")) << f.text();
    EXPECT_NE(f.text().find(".cirrane"), std::string::npos) << f.text();
  }
}

TEST_F(Context, TokenRefreshIsNotWiredYetAndStoresNothing) {
  WriteFileText(cirFile(), R"({"IAMToken":"Bearer old"})");
  auto ctx = GetPluginContext("kubeforge");
  // The old token must survive a failed refresh, so an error may not clear or overwrite it.
  auto r = ctx->RefreshIAMToken(rest::Transport{});
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(ctx->IAMToken(), "Bearer old");
}

TEST(IAMTokenEndpoint, DerivedFromAPIEndpoint) {
  struct Case {
    const char* api;
    const char* want;
  };
  const Case cases[] = {{"", ""},
                        {"api.orvex.example", "https://iam.orvex.example"},
                        {"http://api.eu.orvex.example", "https://iam.eu.orvex.example"},
                        {"https://api.orvex.example", "https://iam.orvex.example"}};
  for (const auto& c : cases) EXPECT_EQ(IAMTokenEndpointOf(c.api), c.want) << c.api;
}

}  // namespace
}  // namespace kf::sdk
