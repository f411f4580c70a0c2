// Token renewal through the real executable when the token service's success
// answer lacks tokens: no stored token is ever replaced by an empty one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/e2e.h"

namespace kf::sdk {
namespace {

using kf::testing::E2E;
using kf::testing::ReadFileText;

// The text a user sees when renewal fails; the run has to end with it and not with an error about
// the answer's format.
const std::string kExpired = "Login token is expired. Please update tokens using 'cir login' and try again";

// Reads one text member of a JSON file. A missing key or a value of another type throws, which
// fails the test instead of comparing an empty text.
std::string Value(const std::string& file, const char* key) {
  return nlohmann::json::parse(ReadFileText(file)).at(key).get<std::string>();
}

TEST(TokenRenewalEndToEnd, AnswerWithoutAccessTokenFailsAndKeepsTheStoredTokens) {
  // A lifetime of minus 60 seconds stores tokens that have already expired, so the run must renew
  // them before it can call the API.
  E2E e({.tokenLifetime = std::chrono::seconds(-60)});
  // The second answer is the tempting one: its other tokens are new and usable, but the access
  // token is empty, so none of them may be stored.
  const std::string bodies[] = {
      R"({"token_type":"Bearer"})",
      R"({"access_token":"","refresh_token":"iam-refresh-new","uaa_token":"u","uaa_refresh_token":"ur","token_type":"Bearer"})",
      R"({})",
  };
  for (const auto& body : bodies) {
    // Whole files are compared, so a change to any other member would show as well. As nothing is
    // changed, the next pass starts from the same expired tokens.
    std::string host = ReadFileText(e.HostFile()), cf = ReadFileText(e.CFFile());
    e.sandbox().ClearScripts();
    e.sandbox().Script("POST", "/oidc/token", {200, body});
    auto r = e.Run({"clusters", "-s"});
    EXPECT_EQ(r.status, 1) << body << "\n" << r.out;
    EXPECT_NE(r.out.find(kExpired), std::string::npos) << body << "\n" << r.out;
    EXPECT_EQ(ReadFileText(e.HostFile()), host) << body;
    EXPECT_EQ(ReadFileText(e.CFFile()), cf) << body;
    EXPECT_TRUE(e.APIRequests().empty()) << "no API call with an expired token";
  }
}

TEST(TokenRenewalEndToEnd, AnswerWithoutRefreshTokensKeepsTheStoredOnes) {
  E2E e({.tokenLifetime = std::chrono::seconds(-60)});
  const std::string iamRefresh = Value(e.HostFile(), "IAMRefreshToken");
  const std::string uaaRefresh = Value(e.CFFile(), "RefreshToken");
  const std::string access = e.sandbox().MakeAccessToken(std::chrono::seconds(3600));
  const std::string uaa = e.sandbox().MakeAccessToken(std::chrono::seconds(3600), "sandbox-uaa-user");
  nlohmann::json body = {{"access_token", access}, {"uaa_token", uaa}, {"token_type", "Bearer"}};
  e.sandbox().Script("POST", "/oidc/token", {200, body.dump()});

  auto r = e.Run({"clusters", "-s"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Value(e.HostFile(), "IAMToken"), "Bearer " + access);
  EXPECT_EQ(Value(e.HostFile(), "IAMRefreshToken"), iamRefresh);
  EXPECT_EQ(Value(e.CFFile(), "AccessToken"), "Bearer " + uaa);
  EXPECT_EQ(Value(e.CFFile(), "RefreshToken"), uaaRefresh);

  // Without a UAA token the stored UAA pair stays as it is.
  e.SignIn(std::chrono::seconds(-60));
  const std::string storedUAA = Value(e.CFFile(), "AccessToken");
  e.sandbox().ClearScripts();
  e.sandbox().Script(
      "POST", "/oidc/token",
      {200, nlohmann::json({{"access_token", access}, {"refresh_token", "iam-refresh-x"}, {"token_type", "Bearer"}})
                .dump()});
  auto second = e.Run({"clusters", "-s"});
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(Value(e.HostFile(), "IAMRefreshToken"), "iam-refresh-x");
  EXPECT_EQ(Value(e.CFFile(), "AccessToken"), storedUAA);
}

}  // namespace
}  // namespace kf::sdk
