#include "sdk/configuration/config_repository.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "sdk/common/settings_table.h"
#include "support/temp_home.h"

namespace kf::configuration {
namespace {

using kf::testing::ModeOf;
using kf::testing::ReadFileText;
using kf::testing::TempDir;
using kf::testing::WriteFileText;

class HostFiles : public ::testing::Test {
 protected:
  std::string cfPath() const { return dir / ".cirrane/.cf/config.json"; }
  std::string cirPath() const { return dir / ".cirrane/config.json"; }
  std::unique_ptr<ReadWriter> open() {
    return NewCoreConfigFromPath(cfPath(), cirPath(), [this](const std::string& m) { errors.push_back(m); });
  }
  nlohmann::ordered_json fileJson(const std::string& path) const {
    return nlohmann::ordered_json::parse(ReadFileText(path));
  }

  TempDir dir;
  std::vector<std::string> errors;
};

TEST_F(HostFiles, MissingFilesAreCreatedWithDefaults) {
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "");
  EXPECT_EQ(cfg->APIEndpoint(), "");
  EXPECT_TRUE(errors.empty());

  std::string text = ReadFileText(cirPath());
  EXPECT_TRUE(text.starts_with("{\n  \"ConsoleEndpoint\": \"\",\n  \"Region\""))
      << "two-space indentation, record order";
  EXPECT_NE(text.back(), '\n');
  auto cir = fileJson(cirPath());
  std::vector<std::string> keys;
  for (auto it = cir.begin(); it != cir.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ConsoleEndpoint", "Region", "RegionID", "RegionType", "IAMID", "IAMToken",
                                            "IAMRefreshToken", "Account", "ResourceGroup", "PluginRepos", "Locale",
                                            "Trace", "ColorEnabled", "HTTPTimeout", "CLIInfoEndpoint",
                                            "CheckCLIVersionDisabled", "UsageStatsDisabled"}));
  ASSERT_EQ(cir["PluginRepos"].size(), 1u);
  EXPECT_EQ(cir["PluginRepos"][0]["Name"], "Cirrane");
  EXPECT_EQ(cir["PluginRepos"][0]["URL"], SettingValue(Setting::CirranePluginRepoURL));

  auto cf = fileJson(cfPath());
  EXPECT_EQ(cf["ConfigVersion"], 3);
  EXPECT_EQ(cf["UAAOAuthClient"], SettingValue(Setting::UAAOAuthClient));
  EXPECT_EQ(cf["PluginRepos"][0]["Name"], "CF-Community");
  EXPECT_FALSE(cf["OrganizationFields"]["QuotaDefinition"].contains("guid"));

  EXPECT_EQ(ModeOf(cirPath()), 0600u);
  EXPECT_EQ(ModeOf(cfPath()), 0600u);
  EXPECT_EQ(ModeOf(dir / ".cirrane"), 0700u);
  EXPECT_EQ(ModeOf(dir / ".cirrane/.cf"), 0700u);
}

TEST_F(HostFiles, NothingIsReadBeforeFirstUse) {
  auto cfg = open();
  EXPECT_FALSE(std::filesystem::exists(cirPath()));
  EXPECT_FALSE(std::filesystem::exists(cfPath()));
}

TEST_F(HostFiles, InvalidJSONIsReplacedByDefaultsWithoutPluginRepo) {
  WriteFileText(cirPath(), "{");
  auto cfg = open();
  EXPECT_EQ(cfg->Trace(), "");
  EXPECT_TRUE(errors.empty());
  auto cir = fileJson(cirPath());
  EXPECT_TRUE(cir["PluginRepos"].is_null()) << "the file existed, so no default repository";
  EXPECT_EQ(cir["Locale"], "");
}

TEST_F(HostFiles, WrongTypedKeyIsRewrittenWhileOtherKeysAreKept) {
  WriteFileText(cirPath(), R"({"Locale":"de_DE","HTTPTimeout":"soon","Trace":"true","Account":{"GUID":"a1"}})");
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "de_DE");
  EXPECT_EQ(cfg->Trace(), "true");
  EXPECT_EQ(cfg->HTTPTimeout(), 0);
  EXPECT_EQ(cfg->Account().GUID, "a1");
  EXPECT_TRUE(errors.empty()) << errors.front();
  auto cir = fileJson(cirPath());
  EXPECT_EQ(cir["HTTPTimeout"], 0);
  EXPECT_EQ(cir["Locale"], "de_DE");
  EXPECT_EQ(cir["Account"]["GUID"], "a1");
}

TEST_F(HostFiles, HostileValuesAreRepairedLikeAnyOtherFault) {
  // a number no field type can hold is a wrong type: the rest is read, the file rewritten
  WriteFileText(cirPath(), R"({"Locale":"de_DE","HTTPTimeout":1e400,"Trace":"true"})");
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "de_DE");
  EXPECT_EQ(cfg->Trace(), "true");
  EXPECT_EQ(cfg->HTTPTimeout(), 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(fileJson(cirPath())["HTTPTimeout"], 0);

  // nesting beyond the bound is invalid JSON: nothing of it is taken
  std::string deep = R"({"Locale":"de_DE","Future":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  WriteFileText(cirPath(), deep);
  auto again = open();
  EXPECT_EQ(again->Locale(), "");
  EXPECT_EQ(fileJson(cirPath())["Locale"], "");
}

TEST_F(HostFiles, PassedThroughUnsignedValuesKeepEveryBit) {
  for (std::string timeout : {"9223372036854775808", "18446744073709551615"}) {
    SCOPED_TRACE(timeout);
    WriteFileText(cfPath(), R"({"ConfigVersion":3,"AccessToken":"bearer old","AsyncTimeout":)" + timeout + "}");
    open()->SetUAAToken("bearer new");  // a renewal writes the whole record back
    std::string text = ReadFileText(cfPath());
    EXPECT_NE(text.find(R"("AsyncTimeout": )" + timeout), std::string::npos) << text;
    open()->SetUAAToken("bearer newer");  // and reading it again keeps it too
    EXPECT_NE(ReadFileText(cfPath()).find(R"("AsyncTimeout": )" + timeout), std::string::npos);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_F(HostFiles, KeysMatchWithoutLetterCase) {
  WriteFileText(cirPath(), R"({"locale":"fr_FR","TRACE":"t","account":{"guid":"g"}})");
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "fr_FR");
  EXPECT_EQ(cfg->Trace(), "t");
  EXPECT_EQ(cfg->Account().GUID, "g");
}

TEST_F(HostFiles, UnknownKeySurvivesReadingButNotAWrite) {
  WriteFileText(cirPath(), R"({"Locale":"en_US","FutureKey":{"x":1}})");
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "en_US");
  EXPECT_NE(ReadFileText(cirPath()).find("FutureKey"), std::string::npos);
  cfg->SetConsoleEndpoint("https://console.orvex.example");
  auto cir = fileJson(cirPath());
  EXPECT_FALSE(cir.contains("FutureKey"));
  EXPECT_EQ(cir["Locale"], "en_US");
  EXPECT_EQ(cir["ConsoleEndpoint"], "https://console.orvex.example");
}

TEST_F(HostFiles, OldCFConfigVersionResetsEverything) {
  for (const char* versionKey : {R"("ConfigVersion":2,)", ""}) {
    TempDir d2;
    std::string cf = d2 / "cf.json", cir = d2 / "cir.json";
    WriteFileText(cf, std::string("{") + versionKey +
                          R"("Target":"https://api.x","APIVersion":"2.1","AccessToken":"bearer t",
                              "SpaceFields":{"GUID":"s","Name":"dev"}})");
    auto cfg = NewCoreConfigFromPath(cf, cir, [this](const std::string& m) { errors.push_back(m); });
    EXPECT_EQ(cfg->APIEndpoint(), "");
    EXPECT_FALSE(cfg->IsLoggedIn());
    EXPECT_FALSE(cfg->HasSpace());
    EXPECT_NE(ReadFileText(cf).find("api.x"), std::string::npos) << "the file waits for the next save";
    cfg->SetAPIVersion("3.0");
    auto j = nlohmann::json::parse(ReadFileText(cf));
    EXPECT_EQ(j["ConfigVersion"], 3);
    EXPECT_EQ(j["APIVersion"], "3.0");
    EXPECT_EQ(j["Target"], "");
    EXPECT_EQ(j["AccessToken"], "");
    EXPECT_EQ(j["UAAOAuthClient"], SettingValue(Setting::UAAOAuthClient));
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(HostFiles, CFFileRoundTripAndDerivedValues) {
  WriteFileText(cfPath(), R"({"ConfigVersion":3,"Target":"https://api.orvex.example","APIVersion":"",
      "AccessToken":"bearer x","RefreshToken":"r","AsyncTimeout":42,"UAAOAuthClientSecret":"s3",
      "OrganizationFields":{"GUID":"o1","Name":"org","QuotaDefinition":{"guid":"","name":"q","memory_limit":10}},
      "SpaceFields":{"GUID":"s1","Name":"dev","AllowSSH":true},"PluginRepos":[]})");
  auto cfg = open();
  EXPECT_EQ(cfg->APIEndpoint(), "https://api.orvex.example");
  EXPECT_FALSE(cfg->HasAPIEndpoint());
  EXPECT_TRUE(cfg->IsLoggedIn());
  EXPECT_TRUE(cfg->HasOrganization());
  EXPECT_EQ(cfg->OrganizationFields().QuotaDefinition.MemoryLimitInMB, 10);
  cfg->ClearSession();
  auto j = fileJson(cfPath());
  EXPECT_EQ(j["Target"], "https://api.orvex.example") << "the session clear keeps the endpoint";
  EXPECT_EQ(j["AccessToken"], "");
  EXPECT_EQ(j["RefreshToken"], "");
  EXPECT_EQ(j["OrganizationFields"]["Name"], "");
  EXPECT_FALSE(j["OrganizationFields"]["QuotaDefinition"].contains("guid"));
  EXPECT_EQ(j["AsyncTimeout"], 42) << "kept as read";
  EXPECT_EQ(j["UAAOAuthClientSecret"], "s3");
  EXPECT_TRUE(j["PluginRepos"].is_array() && j["PluginRepos"].empty()) << "an empty list stays a list";
  EXPECT_FALSE(cfg->HasSpace());
}

TEST_F(HostFiles, SharedSettersWriteHostFileFirstThenCF) {
  std::vector<std::string> order;
  struct Recording : Persistor {
    Recording(std::string name, std::vector<std::string>& order) : name(std::move(name)), order(order) {}
    bool Exists() override { return true; }
    Status Load(DataInterface&) override { return Status::Ok(); }
    Status Save(DataInterface&) override {
      order.push_back(name);
      return Status::Ok();
    }
    std::string name;
    std::vector<std::string>& order;
  };
  auto cfg = NewCoreConfigFromPersistor(std::make_unique<Recording>("cf", order),
                                        std::make_unique<Recording>("cir", order), nullptr);
  cfg->SetTrace("true");
  cfg->SetLocale("de_DE");
  cfg->ClearSession();
  cfg->ClearAPIInfo();
  EXPECT_EQ(order, (std::vector<std::string>{"cir", "cf", "cir", "cf", "cf", "cir", "cf", "cir"}));
  EXPECT_EQ(cfg->Trace(), "true");
}

TEST_F(HostFiles, HostRepositoryOperations) {
  auto cfg = open();
  cfg->SetRegion({"orvex:yp:us-south", "us-south", "public"});
  cfg->SetConsoleEndpoint("c");
  cfg->SetPluginRepo({"Extra", "https://a.orvex.example"});
  cfg->SetPluginRepo({"extra", "https://b.orvex.example"});
  EXPECT_EQ(cfg->PluginRepos()->size(), 3u) << "no check for an existing name";
  EXPECT_EQ(cfg->PluginRepo("EXTRA")->URL, "https://a.orvex.example");
  EXPECT_FALSE(cfg->PluginRepo("none").has_value());
  cfg->UnSetPluginRepo("eXtra");
  ASSERT_EQ(cfg->PluginRepos()->size(), 2u);
  EXPECT_EQ((*cfg->PluginRepos())[1].URL, "https://b.orvex.example");
  EXPECT_EQ(cfg->CloudName(), "cirrane");
  EXPECT_EQ(cfg->CLIInfoEndpoint(), SettingValue(Setting::CLIInfoEndpoint));
  cfg->ClearAPIInfo();
  EXPECT_EQ(cfg->Region(), (Region{"", "", "public"}));
  EXPECT_EQ(cfg->ConsoleEndpoint(), "");

  auto again = open();  // a later run sees what was written
  EXPECT_EQ(again->PluginRepos()->size(), 2u);
  EXPECT_EQ(again->CloudType(), "public");
}

TEST_F(HostFiles, TokenSettersWriteAtOnce) {
  auto cfg = open();
  cfg->SetIAMToken("Bearer i");
  cfg->SetIAMRefreshToken("ir");
  cfg->SetUAAToken("bearer u");
  cfg->SetUAARefreshToken("ur");
  auto later = open();
  EXPECT_EQ(later->IAMToken(), "Bearer i");
  EXPECT_EQ(later->IAMRefreshToken(), "ir");
  EXPECT_EQ(later->UAAToken(), "bearer u");
  EXPECT_EQ(later->UAARefreshToken(), "ur");
}

TEST_F(HostFiles, PermissionErrorLeavesFileUntouchedAndReportsOnce) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
  const std::string content = R"({"Locale":"it_IT"})";
  WriteFileText(cirPath(), content);
  std::filesystem::permissions(cirPath(), std::filesystem::perms::none);
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "");
  EXPECT_EQ(cfg->Trace(), "");
  ASSERT_EQ(errors.size(), 1u) << "the load is not repeated";
  EXPECT_NE(errors[0].find("permission denied"), std::string::npos) << errors[0];
  std::filesystem::permissions(cirPath(), std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFileText(cirPath()), content);
}

TEST_F(HostFiles, SaveErrorGoesToOnErrorAndChangeStaysInMemory) {
  auto cfg = open();
  EXPECT_EQ(cfg->Locale(), "");  // loads, creating the directory
  std::filesystem::remove_all(dir / ".cirrane");
  WriteFileText(dir / ".cirrane", "now a file");  // the directory cannot come back
  cfg->SetLocale("ja_JP");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(cfg->Locale(), "ja_JP");
}

// Two repositories over the same files stand for two runs started together.
TEST_F(HostFiles, AChangeKeepsWhatAnotherRunWroteSinceTheLoad) {
  auto first = open(), second = open();
  EXPECT_EQ(first->Locale(), "");
  EXPECT_EQ(second->Locale(), "");  // both have loaded
  first->SetIAMTokens("Bearer renewed", "refresh-renewed");
  second->SetLocale("de_DE");
  second->SetUAATokens("Bearer uaa", "uaa-refresh");
  auto later = open();
  EXPECT_EQ(later->IAMToken(), "Bearer renewed") << "the second run's save wrote back the tokens it had loaded";
  EXPECT_EQ(later->IAMRefreshToken(), "refresh-renewed");
  EXPECT_EQ(later->Locale(), "de_DE");
  EXPECT_EQ(later->UAAToken(), "Bearer uaa");
  EXPECT_EQ(second->IAMToken(), "Bearer renewed") << "a write reads the file again";
  EXPECT_TRUE(errors.empty());
}

TEST_F(HostFiles, AHoldForUpdateShowsTheFilesAsTheyAreNow) {
  auto first = open(), second = open();
  EXPECT_EQ(first->IAMToken(), "");
  second->SetIAMTokens("Bearer other", "other-refresh");
  second->SetUAATokens("Bearer other-uaa", "other-uaa-refresh");
  EXPECT_EQ(first->IAMToken(), "") << "reads come from the first load";
  auto holds = first->HoldForUpdate();
  EXPECT_EQ(holds.size(), 2u) << "one hold per file";
  EXPECT_EQ(first->IAMToken(), "Bearer other");
  EXPECT_EQ(first->UAARefreshToken(), "other-uaa-refresh");
}

}  // namespace
}  // namespace kf::configuration
