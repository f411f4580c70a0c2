#include <gtest/gtest.h>

#include "sdk/common/rest/client.h"
#include "sdk/configuration/config_repository.h"
#include "sdk/configuration/paths.h"
#include "sdk/plugin/plugin_context.h"
#include "support/halden_fixture.h"
#include "tcp_peers.h"

namespace kf::sdk {
namespace {

// The sandbox, the signed-in context and the view of the stored tokens come from the shared
// fixture; this name just groups the tests.
class Refresh : public kf::testing::HaldenFixture {};

TEST_F(Refresh, IAMRefreshStoresAllFourTokensForTheNextProcess) {
  SignIn();
  auto before = StoredTokens();
  auto fresh = context_->RefreshIAMToken(rest::Transport{});
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  auto after = StoredTokens();
  EXPECT_EQ(*fresh, after.iam);
  EXPECT_EQ(after.iam.rfind("Bearer ", 0), 0u);
  EXPECT_NE(after.iam, before.iam);
  EXPECT_NE(after.iamRefresh, before.iamRefresh);
  EXPECT_NE(after.uaa, before.uaa);
  EXPECT_NE(after.uaaRefresh, before.uaaRefresh);
  // this process and a new context see the same values
  auto next = GetPluginContext("kubeforge");
  EXPECT_EQ(context_->IAMToken(), after.iam);
  EXPECT_EQ(next->IAMRefreshToken(), after.iamRefresh);
  EXPECT_EQ(next->UAAToken(), after.uaa);
  EXPECT_EQ(next->UAARefreshToken(), after.uaaRefresh);
  auto form = sandbox_.Requests().back().Form();
  EXPECT_EQ(form["refresh_token"], std::vector<std::string>{before.iamRefresh});
}

TEST_F(Refresh, UAARefreshStoresTheUAATokens) {
  SignIn();
  auto before = StoredTokens();
  auto fresh = context_->RefreshUAAToken(rest::Transport{});
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  auto after = StoredTokens();
  EXPECT_EQ(*fresh, after.uaa);
  EXPECT_NE(after.uaa, before.uaa);
  EXPECT_NE(after.uaaRefresh, before.uaaRefresh);
  EXPECT_EQ(after.iam, before.iam);
  EXPECT_EQ(after.iamRefresh, before.iamRefresh);
}

// Every state either host file ever showed on disk: what each save renamed into place.
TEST_F(Refresh, EachFilesTokenPairIsSavedInOneWriteHostFileFirst) {
  SignIn();
  struct Saved {
    std::string file;
    nlohmann::json content;
  };
  std::vector<Saved> saves;
  auto rename = [&](const std::string& from, const std::string& to) {
    saves.push_back({to, nlohmann::json::parse(kf::testing::ReadFileText(from))});
    return configuration::SystemRename(from, to);
  };
  const std::string cir = configuration::ConfigFilePath(), cf = configuration::CFConfigFilePath();
  auto core = configuration::NewCoreConfigFromPersistor(std::make_unique<configuration::DiskPersistor>(cf, rename),
                                                        std::make_unique<configuration::DiskPersistor>(cir, rename),
                                                        [](const std::string& m) { FAIL() << m; });
  auto context = createPluginContext(configuration::PluginDir("kubeforge"), std::move(core));
  auto fresh = context->RefreshIAMToken(rest::Transport{});
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  auto stored = StoredTokens();

  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0].file, cir);
  EXPECT_EQ(saves[0].content["IAMToken"], stored.iam);
  EXPECT_EQ(saves[0].content["IAMRefreshToken"], stored.iamRefresh);
  EXPECT_EQ(saves[1].file, cf);
  EXPECT_EQ(saves[1].content["AccessToken"], stored.uaa);
  EXPECT_EQ(saves[1].content["RefreshToken"], stored.uaaRefresh);
}

TEST_F(Refresh, FailedRefreshLeavesTheTokensUntouched) {
  SignIn();
  auto before = StoredTokens();
  sandbox_.ConsumeRefreshToken("iam", before.iamRefresh);
  sandbox_.ConsumeRefreshToken("uaa", before.uaaRefresh);
  auto iam = context_->RefreshIAMToken(rest::Transport{});
  ASSERT_FALSE(iam.ok());
  EXPECT_EQ(iam.error().message.rfind("Invalid token: ", 0), 0u) << iam.error().message;
  auto uaa = context_->RefreshUAAToken(rest::Transport{});
  ASSERT_FALSE(uaa.ok());
  auto after = StoredTokens();
  EXPECT_EQ(after.iam, before.iam);
  EXPECT_EQ(after.iamRefresh, before.iamRefresh);
  EXPECT_EQ(after.uaa, before.uaa);
  EXPECT_EQ(after.uaaRefresh, before.uaaRefresh);
}

TEST_F(Refresh, TokenServiceOnlyOverHTTPSAndWithinTheTimeLimits) {
  SignIn();
  auto before = StoredTokens();
  sandbox::Sandbox plain(sandbox::Options{.tls = false});
  ASSERT_EQ(plain.Start().error().message, "");
  {
    kf::testing::ScopedEnv iam("KUBEFORGE_IAM_ENDPOINT", plain.BaseURL());
    auto r = context_->RefreshIAMToken(rest::Transport{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "Post \"" + plain.BaseURL() + "/oidc/token\": credentials are sent over HTTPS only");
  }
  EXPECT_TRUE(plain.Requests().empty());
  {
    sandbox::SilentListener silent;
    kf::testing::ScopedEnv iam("KUBEFORGE_IAM_ENDPOINT", silent.BaseURL());
    rest::Transport quick;
    quick.connectTimeout = std::chrono::milliseconds(300);
    quick.responseHeaderTimeout = std::chrono::milliseconds(300);
    auto r = context_->RefreshIAMToken(quick);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(silent.BaseURL() + "/oidc/token"), std::string::npos) << r.error().message;
  }
  auto after = StoredTokens();
  EXPECT_EQ(after.iam, before.iam);
  EXPECT_EQ(after.iamRefresh, before.iamRefresh);
}

}  // namespace
}  // namespace kf::sdk
