#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/authentication/endpoints.h"
#include "sdk/authentication/iam_repository.h"
#include "sdk/authentication/uaa_repository.h"
#include "support/sandbox_session.h"

namespace kf::authentication {
namespace {

using sandbox::Answer;

struct FakeConfig : TokenSourceConfig {
  std::string api, uaa;
  std::string APIEndpoint() const override { return api; }
  std::string AuthenticationEndpoint() const override { return uaa; }
};

bool IsBearerJWT(const std::string& token, const std::string& scheme) {
  if (token.rfind(scheme + " ", 0) != 0) return false;
  std::string jwt = token.substr(scheme.size() + 1);
  return std::count(jwt.begin(), jwt.end(), '.') == 2 && jwt.rfind("eyJ", 0) == 0;
}

class RepositoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new testing::SandboxSession(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override {
    sb().ClearScripts();
    sb().ClearRequests();
    // "localhost" has no dot, so the derived IAM address is the sandbox itself
    config_.api = "https://localhost:" + std::to_string(sb().Port());
    config_.uaa = sb().BaseURL();
  }
  static sandbox::Sandbox& sb() { return **session_; }
  sandbox::RecordedRequest LastRequest() {
    auto all = sb().Requests();
    EXPECT_FALSE(all.empty());
    return all.empty() ? sandbox::RecordedRequest{} : all.back();
  }

  static testing::SandboxSession* session_;
  FakeConfig config_;
  rest::Client client_;
};
testing::SandboxSession* RepositoryTest::session_ = nullptr;

TEST_F(RepositoryTest, IAMRefreshSendsSortedFormWithClientIdentityAndParsesTokens) {
  std::string refresh = sb().IssueRefreshToken("iam");
  IAMAuthRepository repo(config_, client_);
  IAMTokens got = repo.RefreshToken(refresh);
  ASSERT_TRUE(got.ok()) << got.error->message;
  EXPECT_TRUE(IsBearerJWT(got.IAM.AccessToken, "Bearer")) << got.IAM.AccessToken;
  EXPECT_TRUE(IsBearerJWT(got.UAA.AccessToken, "Bearer")) << got.UAA.AccessToken;
  EXPECT_FALSE(got.IAM.RefreshToken.empty());
  EXPECT_NE(got.IAM.RefreshToken, refresh);
  EXPECT_FALSE(got.UAA.RefreshToken.empty());

  auto req = LastRequest();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/oidc/token");
  EXPECT_EQ(req.body, "grant_type=refresh_token&refresh_token=" + refresh +
                          "&response_type=cloud_iam%2Cuaa&uaa_client_id=cf&uaa_client_secret=");
  EXPECT_EQ(req.Header("Authorization"), BasicAuthorization("cir", "cir"));
  EXPECT_EQ(req.Header("Authorization"), "Basic Y2lyOmNpcg==");
  EXPECT_EQ(req.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(req.Header("Accept"), "application/json");
}

TEST_F(RepositoryTest, IAMGrantsSendTheirFields) {
  const auto& o = sb().options();
  IAMAuthRepository repo(config_, client_);
  struct Case {
    const char* name;
    std::function<IAMTokens()> call;
    std::map<std::string, std::vector<std::string>> fields;
  } cases[] = {
      {"password",
       [&] { return repo.AuthenticatePassword(o.username, o.password); },
       {{"grant_type", {"password"}}, {"username", {o.username}}, {"password", {o.password}}}},
      {"api key",
       [&] { return repo.AuthenticateAPIKey(o.apiKey); },
       {{"grant_type", {"urn:orvex:params:oauth:grant-type:apikey"}}, {"apikey", {o.apiKey}}}},
      {"passcode",
       [&] { return repo.AuthenticateSSO(o.passcode); },
       {{"grant_type", {"urn:orvex:params:oauth:grant-type:passcode"}}, {"passcode", {o.passcode}}}},
      {"link accounts",
       [&] {
         return repo.LinkAccounts(sb().IssueRefreshToken("iam"), {"acct-1", "ims-2"});
       },
       {{"grant_type", {"refresh_token"}}, {"bss_account", {"acct-1"}}, {"ims_account", {"ims-2"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IAMTokens got = c.call();
    ASSERT_TRUE(got.ok()) << got.error->message;
    EXPECT_TRUE(IsBearerJWT(got.IAM.AccessToken, "Bearer"));
    auto form = LastRequest().Form();
    for (const auto& [name, values] : c.fields) EXPECT_EQ(form[name], values) << name;
    EXPECT_EQ(form["response_type"], (std::vector<std::string>{"cloud_iam,uaa"}));
  }
}

TEST_F(RepositoryTest, IAMFailures) {
  IAMAuthRepository repo(config_, client_);
  IAMTokens unknown = repo.RefreshToken("never-issued");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error->kind, AuthErrorKind::kInvalidToken);
  EXPECT_EQ(unknown.error->message, "Invalid token: Provided refresh token is invalid or expired.");

  IAMTokens wrongPassword = repo.AuthenticatePassword("user@orvex.example", "wrong");
  ASSERT_FALSE(wrongPassword.ok());
  EXPECT_EQ(wrongPassword.error->kind, AuthErrorKind::kServer);
  EXPECT_EQ(wrongPassword.error->ErrorCode, "CIRNIM0602E");

  struct Case {
    const char* name;
    Answer answer;
    AuthErrorKind kind;
    std::string text;
  } cases[] = {
      {"details win over message", Answer{400, R"({"errorCode":"CIRNIM0401E","errorMessage":"m","errorDetails":"d"})"},
       AuthErrorKind::kServer, "Remote server error. Status code: 400, error code: CIRNIM0401E, message: d"},
      {"refused refresh token, no details", Answer{400, R"({"errorCode":"CIRNIM0407E","errorMessage":"gone"})"},
       AuthErrorKind::kInvalidToken, "Invalid token: gone"},
      {"object without error code", Answer{500, "{}"}, AuthErrorKind::kServer,
       "Remote server error. Status code: 500, error code: , message: {}"},
      {"message only", Answer{503, R"({"errorMessage":"down for maintenance"})"}, AuthErrorKind::kServer,
       "Remote server error. Status code: 503, error code: , message: down for maintenance"},
      {"plain text", Answer{502, "bad gateway", "text/plain"}, AuthErrorKind::kRest,
       "Error response from server. Status code: 502; message: bad gateway"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sb().ClearScripts();
    sb().Script("POST", "/oidc/token", c.answer);
    IAMTokens got = repo.RefreshToken("anything");
    ASSERT_FALSE(got.ok()) << "a failure answer must never give tokens";
    EXPECT_EQ(got.error->kind, c.kind);
    EXPECT_EQ(got.error->message, c.text);
    EXPECT_TRUE(got.IAM.AccessToken.empty());
  }
}

TEST_F(RepositoryTest, SuccessAnswerWithoutAccessTokenIsAFailure) {
  IAMAuthRepository iam(config_, client_);
  UAARepository uaa(config_, client_);
  const std::string missing =
      "Remote server error. Status code: 200, error code: , message: the answer holds no access token";
  for (const std::string body :
       {R"({"token_type":"Bearer"})", R"({"access_token":"","refresh_token":"r","token_type":"Bearer"})", "{}"}) {
    SCOPED_TRACE(body);
    sb().ClearScripts();
    sb().Script("POST", "/oidc/token", Answer{200, body});
    sb().Script("POST", "/oauth/token", Answer{200, body});
    IAMTokens gotIAM = iam.RefreshToken("r");
    ASSERT_FALSE(gotIAM.ok());
    EXPECT_EQ(gotIAM.error->message, missing);
    UAATokens gotUAA = uaa.RefreshToken("r");
    ASSERT_FALSE(gotUAA.ok());
    EXPECT_EQ(gotUAA.error->message, missing);
  }

  // An access token without its partners: the missing ones stay empty, never a bare token type.
  sb().ClearScripts();
  sb().Script("POST", "/oidc/token", Answer{200, R"({"access_token":"a","token_type":"Bearer"})"});
  IAMTokens partial = iam.RefreshToken("r");
  ASSERT_TRUE(partial.ok()) << partial.error->message;
  EXPECT_EQ(partial.IAM.AccessToken, "Bearer a");
  EXPECT_EQ(partial.IAM.RefreshToken, "");
  EXPECT_EQ(partial.UAA.AccessToken, "");
}

TEST_F(RepositoryTest, IAMTransportFailureComesBackUnchanged) {
  sandbox::Sandbox stopped;
  ASSERT_EQ(stopped.Start().error().message, "");
  FakeConfig gone;
  gone.api = "https://localhost:" + std::to_string(stopped.Port());
  stopped.Stop();
  IAMTokens got = IAMAuthRepository(gone, client_).RefreshToken("x");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error->kind, AuthErrorKind::kRest);
  EXPECT_EQ(got.error->restKind, rest::ErrorKind::kConnection);
  EXPECT_NE(got.error->message.find(gone.api + "/oidc/token"), std::string::npos) << got.error->message;
}

TEST_F(RepositoryTest, UAARefreshAndGrants) {
  UAARepository repo(config_, client_);
  std::string refresh = sb().IssueRefreshToken("uaa");
  UAATokens got = repo.RefreshToken(refresh);
  ASSERT_TRUE(got.ok()) << got.error->message;
  EXPECT_TRUE(IsBearerJWT(got.UAA.AccessToken, "bearer")) << got.UAA.AccessToken;
  auto req = LastRequest();
  EXPECT_EQ(req.path, "/oauth/token");
  EXPECT_EQ(req.body, "grant_type=refresh_token&refresh_token=" + refresh + "&scope=");
  EXPECT_EQ(req.Header("Authorization"), "Basic Y2Y6");  // "cf:" with the empty secret

  const auto& o = sb().options();
  ASSERT_TRUE(repo.AuthenticateAPIKey(o.apiKey).ok());
  auto form = LastRequest().Form();
  EXPECT_EQ(form["username"], (std::vector<std::string>{"apikey"}));
  EXPECT_EQ(form["password"], (std::vector<std::string>{o.apiKey}));
  EXPECT_EQ(form["grant_type"], (std::vector<std::string>{"password"}));

  ASSERT_TRUE(repo.AuthenticateSSO(o.passcode).ok());
  form = LastRequest().Form();
  EXPECT_EQ(form["passcode"], (std::vector<std::string>{o.passcode}));
  EXPECT_EQ(form["grant_type"], (std::vector<std::string>{"password"}));
  EXPECT_EQ(form.count("username"), 0u);

  ASSERT_TRUE(repo.AuthenticatePassword(o.username, o.password).ok());
}

TEST_F(RepositoryTest, UAAFailures) {
  UAARepository repo(config_, client_);
  UAATokens unknown = repo.RefreshToken("never-issued");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error->kind, AuthErrorKind::kInvalidToken);
  EXPECT_EQ(unknown.error->message, "Invalid token: Invalid refresh token (expired)");

  UAATokens bad = repo.AuthenticatePassword("user@orvex.example", "wrong");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error->message,
            "Remote server error. Status code: 401, error code: unauthorized, message: Bad credentials");

  sb().Script("POST", "/oauth/token", Answer{500, R"({"unrelated":true})"});
  UAATokens noCode = repo.RefreshToken("x");
  ASSERT_FALSE(noCode.ok()) << "a failure answer must never give a token";
  EXPECT_EQ(noCode.error->kind, AuthErrorKind::kServer);
  EXPECT_EQ(noCode.error->StatusCode, 500);
}

TEST_F(RepositoryTest, ClientIdentityComesFromSettings) {
  sandbox::Options options;
  options.iamClientID = "other-cli";
  options.iamClientSecret = "other-secret";
  testing::SandboxSession custom(options);
  FakeConfig config;
  config.api = "https://localhost:" + std::to_string(custom->Port());
  setenv("KUBEFORGE_IAM_CLIENT_ID", "other-cli", 1);
  setenv("KUBEFORGE_IAM_CLIENT_SECRET", "other-secret", 1);
  IAMTokens got = IAMAuthRepository(config, client_).AuthenticateAPIKey(options.apiKey);
  unsetenv("KUBEFORGE_IAM_CLIENT_ID");
  unsetenv("KUBEFORGE_IAM_CLIENT_SECRET");
  ASSERT_TRUE(got.ok()) << got.error->message;
  EXPECT_EQ(custom->Requests().back().Header("Authorization"), BasicAuthorization("other-cli", "other-secret"));
}

}  // namespace
}  // namespace kf::authentication
