#include "sdk/authentication/uaa_repository.h"

#include "model/record.h"
#include "sdk/authentication/endpoints.h"
#include "sdk/authentication/iam_repository.h"

namespace kf::authentication {
namespace {

struct UAATokenDocument {
  std::string AccessToken, TokenType, RefreshToken;
};

// An empty ErrorCode after the call is what getToken takes as "no error named".
struct UAAErrorDocument {
  std::string ErrorCode, Description;
};

}  // namespace
}  // namespace kf::authentication

namespace kf::model {
template <>
struct RecordInfo<authentication::UAATokenDocument> {
  using R = authentication::UAATokenDocument;
  static constexpr std::string_view name = "UAAToken";
  static constexpr auto fields =
      std::make_tuple(Field("access_token", &R::AccessToken), Field("token_type", &R::TokenType),
                      Field("refresh_token", &R::RefreshToken));
};
template <>
struct RecordInfo<authentication::UAAErrorDocument> {
  using R = authentication::UAAErrorDocument;
  static constexpr std::string_view name = "UAAError";
  static constexpr auto fields =
      std::make_tuple(Field("error", &R::ErrorCode), Field("error_description", &R::Description));
};
}  // namespace kf::model

namespace kf::authentication {

UAATokens UAARepository::AuthenticatePassword(const std::string& username, const std::string& password) const {
  rest::Request r("");
  r.Field("grant_type", "password").Field("username", username).Field("password", password);
  return getToken(std::move(r));
}

// Uses the password grant as well, but with a passcode in place of user name and password.
UAATokens UAARepository::AuthenticateSSO(const std::string& passcode) const {
  rest::Request r("");
  r.Field("grant_type", "password").Field("passcode", passcode);
  return getToken(std::move(r));
}

// An API key travels as the password of a user literally named "apikey", so there is no grant type
// of its own here.
UAATokens UAARepository::AuthenticateAPIKey(const std::string& apiKey) const {
  return AuthenticatePassword("apikey", apiKey);
}

UAATokens UAARepository::RefreshToken(const std::string& refreshToken) const {
  rest::Request r("");
  r.Field("grant_type", "refresh_token").Field("refresh_token", refreshToken);
  return getToken(std::move(r));
}

UAATokens UAARepository::getToken(rest::Request grant) const {
  rest::Request request(config_.AuthenticationEndpoint() + "/oauth/token");
  request.Method("POST");
  ClientIdentity uaa = UAAClientIdentity();
  request.Set("Authorization", BasicAuthorization(uaa.ID, uaa.Secret));
  request.Field("scope", "");
  for (const auto& [name, values] : grant.formParams()) {
    for (const auto& v : values) request.Field(name, v);
  }

  UAATokenDocument doc;
  UAAErrorDocument err;
  rest::Outcome outcome = client_.Do(std::move(request), rest::Target::Into(doc), rest::Target::Into(err));
  UAATokens result;
  if (!outcome.ok()) {
    result.error = FromRestError(*outcome.error);
    return result;
  }
  int status = outcome.response ? outcome.response->StatusCode : 0;
  if (!err.ErrorCode.empty()) {
    result.error = err.ErrorCode == "invalid-token" ? InvalidTokenError(err.Description, status)
                                                    : ServerError(status, err.ErrorCode, err.Description);
    return result;
  }
  if (status > 299) {
    // a failure answer that names no error code is still a failure
    result.error = ServerError(status, "", err.Description.empty() ? outcome.response->Body : err.Description);
    return result;
  }
  if (doc.AccessToken.empty()) {
    result.error = MissingAccessTokenError(status);
    return result;
  }
  result.UAA = {TokenText(doc.TokenType, doc.AccessToken), doc.RefreshToken};
  return result;
}

}  // namespace kf::authentication
