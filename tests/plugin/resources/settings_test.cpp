/*
 * Checks how the plugin resolves its settings and how it judges the answer of an endpoint probe. A
 * value comes from the environment first, then from the stored configuration, then from a default;
 * the base URL builds on that order, and SetConfig writes to both places. The Settings tests use a
 * store in a temporary directory and undo their environment changes, while the Probe tests need
 * the signed-in sandbox fixture.
 */
#include "plugin/resources/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "sdk/common/settings_table.h"
#include "support/halden_fixture.h"

namespace kf::plugin::resources {
namespace {

using kf::testing::ScopedEnv;
using kf::testing::TempDir;
using sandbox::Answer;

class Settings : public ::testing::Test {
 protected:
  // Declared ahead of config, which is built from its path; members are destroyed in reverse, so
  // the store goes before its directory.
  TempDir dir;
  std::unique_ptr<sdk::PluginConfig> config = sdk::NewPluginConfig(dir.path());
  // SetConfig writes the environment: give the keys back as they were
  ScopedEnv endpointEnv{"api-kf-endpoint", std::nullopt};
  ScopedEnv versionEnv{"api-version", std::nullopt};
  ScopedEnv flagEnv{"api-skip-ssl-validation", std::nullopt};
};

TEST_F(Settings, GetConfigWithDefaultPrefersEnvironmentThenStoreThenDefault) {
  // One value each of bool, string, int and double, to show the text every type is turned into:
  // true, v3, 3 and 2.5.
  ASSERT_TRUE(config->Set("api-skip-ssl-validation", true).ok());
  ASSERT_TRUE(config->Set("api-version", "v3").ok());
  ASSERT_TRUE(config->Set("workers", 3).ok());
  ASSERT_TRUE(config->Set("ratio", 2.5).ok());
  struct Case {
    const char* key;
    std::optional<std::string> env;
    std::string want;
  };
  const Case cases[] = {
      {"api-skip-ssl-validation", std::nullopt, "true"},
      {"api-version", std::nullopt, "v3"},
      {"api-version", "v9", "v9"},
      {"api-version", "", "v3"},  // empty counts as unset
      {"workers", std::nullopt, "3"},
      {"ratio", std::nullopt, "2.5"},
      {"api-is-dedicated", std::nullopt, "fallback"},
  };
  for (const auto& c : cases) {
    // Set for this one case only; nullopt removes the variable, so that the store or the fallback
    // can answer.
    ScopedEnv env(c.key, c.env);
    EXPECT_EQ(GetConfigWithDefault(c.key, *config, "fallback"), c.want) << c.key;
  }
}

TEST_F(Settings, BaseURLFromEndpointAndVersion) {
  // With neither variable nor stored value the version is v1.
  EXPECT_EQ(GetHaldenAPIBaseURL(*config), APIEndpointDefault() + "/v1");
  {
    ScopedEnv v2("api-version", "v2");
    EXPECT_EQ(GetHaldenAPIBaseURL(*config), APIEndpointDefault() + "/v2");
    EXPECT_FALSE(config->Get("api-version").has_value()) << "the store is untouched";
    // SetConfig writes the environment too. Changing the store alone would have no effect here,
    // because the v2 in the variable would still win.
    SetConfig("api-version", "v1", *config);
    EXPECT_EQ(GetHaldenAPIBaseURL(*config), APIEndpointDefault() + "/v1");
    EXPECT_EQ(std::string(std::getenv("api-version")), "v1");
  }
  SetConfig("api-kf-endpoint", "https://kf.example.test", *config);
  EXPECT_EQ(GetHaldenAPIBaseURL(*config), "https://kf.example.test/v1");
  // A second configuration over the same directory reads the value back, so SetConfig must have
  // saved it and not only kept it in memory.
  EXPECT_EQ(sdk::NewPluginConfig(dir.path())->GetString("api-kf-endpoint").value, "https://kf.example.test");
  SetConfig("api-skip-ssl-validation", false, *config);
  EXPECT_EQ(std::string(std::getenv("api-skip-ssl-validation")), "false");
}

TEST_F(Settings, ResourceTimeoutFromTheEnvironment) {
  // The whole text must be an integer: "+7" is 7 and "-5" passes through as -5, but "4.5" is not
  // cut to 4. Twenty nines exceed 64 bits and fall back to 30, like an unset or empty variable.
  const std::pair<std::optional<std::string>, std::int64_t> cases[] = {
      {std::nullopt, 30}, {"", 30},    {"45", 45},  {"+7", 7},
      {"-5", -5},         {"4.5", 30}, {"abc", 30}, {"99999999999999999999", 30},
  };
  for (const auto& [value, want] : cases) {
    ScopedEnv env("CIRRANE_KF_TIMEOUT", value);
    EXPECT_EQ(GetResourceTimeout(), want) << value.value_or("(unset)");
  }
}

class FakeRegionContext {
 public:
  // getRegion only asks the context for its region; build a real one over a temporary home
  explicit FakeRegionContext(const std::string& region) : home("CIRRANE_HOME", dir.path()) {
    // The file must be in place before the context is created. CIRRANE_HOME already points to the
    // directory, since members are initialised before the constructor body runs.
    kf::testing::WriteFileText(dir / ".cirrane/config.json", "{\"Region\":\"" + region + "\"}");
    context = sdk::GetPluginContext("kubeforge");
  }
  // The order matters: home takes its value from dir, so dir has to be declared first.
  TempDir dir;
  ScopedEnv home;
  std::unique_ptr<sdk::PluginContext> context;
};

TEST_F(Settings, RegionFromServiceHostOrHostRegion) {
  FakeRegionContext eu("eu-de");
  struct Case {
    std::string baseURL;
    std::string want;
  };
  // A host that belongs to a region wins over the signed-in region; the default endpoint names
  // none here, so eu-de from the context is used.
  const Case cases[] = {
      {"https://" + HaldenHostUSEast() + "/v1", "us-east"},
      {"https://" + HaldenHostAPNorth() + "/v1", "ap-north"},
      {APIEndpointDefault() + "/v1", "eu-de"},
  };
  for (const auto& c : cases) EXPECT_EQ(getRegion(c.baseURL, *eu.context), c.want) << c.baseURL;
  FakeRegionContext none("");
  // An unknown host and an empty region give an empty string, not an error.
  EXPECT_EQ(getRegion("https://elsewhere.example/v1", *none.context), "");
}

TEST(SettingsTable, EveryAddressIsFictionalAndOverridable) {
  std::set<std::string> names;
  for (const auto& e : SettingsTable()) {
    // insert returns false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(std::string(e.name)).second) << "duplicate name " << e.name;
    std::string value(e.fallback);
    // Only values with a dot are taken for addresses; other settings are not checked.
    if (value.find('.') != std::string::npos) {
      EXPECT_NE(value.find("orvex.example"), std::string::npos) << e.name << " = " << value;
    }
  }
  ScopedEnv env("KUBEFORGE_HALDEN_US_SOUTH", "https://127.0.0.1:1");
  EXPECT_EQ(APIEndpointDefault(), "https://127.0.0.1:1");
  ScopedEnv repo("KUBEFORGE_KF_PLUGIN_REPO_STAGE", "http://127.0.0.1:2");
  // The override replaces the host part only; the list path is still appended.
  EXPECT_EQ(PluginEndpointStage(), "http://127.0.0.1:2/cir/list/kubeforge");
}

class Probe : public kf::testing::HaldenFixture {};

// Blanks are valid JSON whitespace, so a parser would go on reading; only the size limit ends this
// answer.
Answer Endless() {
  Answer a{200, std::string(65536, ' ')};
  a.endless = true;
  return a;
}

TEST_F(Probe, EndpointAnswersAsAHaldenAPI) {
  SignIn();
  auto& config = context_->PluginConfig();
  EXPECT_TRUE(ImportConfigFromHaldenAPI(config).ok());
  auto reqs = sandbox_.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].target, "/v1/config");
  // The probe carries no tokens, although the user is signed in.
  EXPECT_FALSE(reqs[0].headers.count("Authorization"));
  EXPECT_FALSE(reqs[0].headers.count("X-Auth-Refresh-Token"));
  EXPECT_EQ(reqs[0].Header("Accept"), "application/json");

  struct Case {
    const char* name;
    Answer answer;
    std::string want;
  };
  // The limit is 1 << 20 = 1048576 bytes. The last body is well-formed JSON but has 1048576
  // letters plus 8 characters around them, 1048584 in all, so its size alone makes it fail.
  const Case cases[] = {
      {"empty body", {200, ""}, "empty response body"},
      {"error message", {400, R"({"errorMessage":"not a Halden API","errorCode":17})"}, "not a Halden API"},
      {"plain failure",
       {502, "bad gateway", "text/plain"},
       "Error response from server. Status code: 502; message: bad gateway"},
      // the probe's own small limit, not the process-wide one
      {"endless body", Endless(), "response body larger than the limit of 1048576 bytes"},
      {"document past 1 MiB",
       {200, "{\"x\":\"" + std::string(1 << 20, 'x') + "\"}"},
       "response body larger than the limit of 1048576 bytes"},
  };
  for (const auto& c : cases) {
    sandbox_.ClearScripts();
    sandbox_.Script("GET", "/v1/config", c.answer);
    Status s = ImportConfigFromHaldenAPI(config);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.error().message, c.want) << c.name;
  }
  sandbox_.ClearScripts();
  // The status does not decide by itself: this 404 passes, while the 502 with plain text above
  // fails.
  sandbox_.Script("GET", "/v1/config", Answer{404, "{}"});
  EXPECT_TRUE(ImportConfigFromHaldenAPI(config).ok()) << "a JSON object without a message is no failure";
}

}  // namespace
}  // namespace kf::plugin::resources
