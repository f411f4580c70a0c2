#include "sdk/authentication/token.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/authentication/endpoints.h"
#include "support/temp_home.h"

namespace kf::authentication {
namespace {

TEST(IAMTokenEndpointTest, ReplacesTheFirstLabelAndUsesTLS) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {"api.orvex.example", "https://iam.orvex.example"},
      {"https://api.orvex.example", "https://iam.orvex.example"},
      {"http://api.eu-de.orvex.example", "https://iam.eu-de.orvex.example"},
      {"https://api.stage1.orvex.example:8443/path", "https://iam.stage1.orvex.example:8443/path"},
      {"https://localhost:8443", "https://localhost:8443"},  // no dot: the host stays
      {"https://api.orvex.exa mple", ""},                    // unparsable
  };
  for (const auto& c : cases) EXPECT_EQ(IAMTokenEndpoint(c.in), c.want) << c.in;
}

TEST(TokenErrorTest, Texts) {
  EXPECT_EQ(InvalidTokenError("expired").message, "Invalid token: expired");
  AuthError e = ServerError(400, "CIRNIM0401E", "no such grant");
  EXPECT_EQ(e.message, "Remote server error. Status code: 400, error code: CIRNIM0401E, message: no such grant");
  EXPECT_EQ(e.kind, AuthErrorKind::kServer);
  EXPECT_EQ(e.StatusCode, 400);
}

TEST(TokenErrorTest, ErrorsKeepTheirKindAndStatusAsPlainErrors) {
  rest::RestError timedOut{rest::ErrorKind::kConnection, "Post \"u\": timeout", 0, {}, true};
  rest::RestError refused{rest::ErrorKind::kConnection, "Post \"u\": refused", 0, {}, false};
  rest::RestError status{rest::ErrorKind::kStatus, "Error response from server.", 502, "bad gateway"};
  struct Case {
    AuthError in;
    Error::Kind kind;
    int status;
  };
  const Case cases[] = {
      {FromRestError(timedOut), Error::Kind::kTimeout, 0},
      {FromRestError(refused), Error::Kind::kConnection, 0},
      {FromRestError(status), Error::Kind::kStatus, 502},
      {ServerError(400, "CIRNIM0401E", "no such grant"), Error::Kind::kStatus, 400},
      {InvalidTokenError("expired", 401), Error::Kind::kStatus, 401},
      // a success answer without a token is no failure status
      {MissingAccessTokenError(200), Error::Kind::kNone, 200},
  };
  for (const auto& c : cases) {
    Error e = ToError(c.in);
    EXPECT_EQ(e.message, c.in.message);
    EXPECT_EQ(e.kind, c.kind) << c.in.message;
    EXPECT_EQ(e.status, c.status) << c.in.message;
  }
}

TEST(EndpointSettingsTest, EnvironmentOverridesDefaults) {
  ClientIdentity defaults;
  {
    // With nullopt in place of a value, the identity must come from the defaults. The inner block
    // limits how long the override lives, so the result is copied out to be checked afterwards.
    kf::testing::ScopedEnv id("KUBEFORGE_UAA_CLIENT_ID", std::nullopt);
    kf::testing::ScopedEnv secret("KUBEFORGE_UAA_CLIENT_SECRET", std::nullopt);
    defaults = UAAClientIdentity();
  }
  EXPECT_FALSE(defaults.ID.empty());
  EXPECT_EQ(defaults.Secret, "");
  ClientIdentity overridden;
  {
    kf::testing::ScopedEnv id("KUBEFORGE_UAA_CLIENT_ID", "other-client");
    kf::testing::ScopedEnv secret("KUBEFORGE_UAA_CLIENT_SECRET", "s3");
    overridden = UAAClientIdentity();
  }
  EXPECT_EQ(overridden.ID, "other-client");
  EXPECT_EQ(overridden.Secret, "s3");
  // An unknown name reads as empty instead of failing.
  EXPECT_EQ(SettingValue("NO_SUCH_SETTING"), "");
}

}  // namespace
}  // namespace kf::authentication
