/*
 * Trades a credential for IAM and UAA tokens at the token service. Each public method builds a
 * request that holds only its grant's form fields and hands it to getToken, which adds the
 * address, the client identities and the common fields, sends it and sorts the answer. Failures
 * are not thrown here but placed in the result's `error`, and the tokens are filled in only when
 * every check has passed.
 */
#include "sdk/authentication/iam_repository.h"

#include "base/encoding.h"
#include "model/record.h"
#include "sdk/authentication/endpoints.h"

namespace kf::authentication {
namespace {

struct IAMTokenDocument {
  std::string AccessToken, RefreshToken, UAAToken, UAARefreshToken, TokenType;
};

struct IAMErrorDocument {
  std::string ErrorCode, ErrorMessage, ErrorDetails;
};

}  // namespace
}  // namespace kf::authentication

namespace kf::model {
// Ties the JSON keys to the members, so a renamed key in the service's answer has to be changed
// here.
template <>
struct RecordInfo<authentication::IAMTokenDocument> {
  using R = authentication::IAMTokenDocument;
  static constexpr std::string_view name = "IAMToken";
  static constexpr auto fields =
      std::make_tuple(Field("access_token", &R::AccessToken), Field("refresh_token", &R::RefreshToken),
                      Field("uaa_token", &R::UAAToken), Field("uaa_refresh_token", &R::UAARefreshToken),
                      Field("token_type", &R::TokenType));
};
template <>
struct RecordInfo<authentication::IAMErrorDocument> {
  using R = authentication::IAMErrorDocument;
  static constexpr std::string_view name = "IAMError";
  static constexpr auto fields =
      std::make_tuple(Field("errorCode", &R::ErrorCode), Field("errorMessage", &R::ErrorMessage),
                      Field("errorDetails", &R::ErrorDetails));
};
}  // namespace kf::model

namespace kf::authentication {

// The id must hold no colon, because the receiver splits at the first one: id "a:b" with secret
// "c" would be read as id "a" and secret "b:c".
std::string BasicAuthorization(const std::string& id, const std::string& secret) {
  return "Basic " + Base64Encode(id + ":" + secret);
}

IAMTokens IAMAuthRepository::AuthenticatePassword(const std::string& username, const std::string& password) const {
  // The empty address is never used: getToken copies only the form fields out of this request.
  rest::Request r("");
  r.Field("grant_type", "password").Field("username", username).Field("password", password);
  return getToken(std::move(r));
}

IAMTokens IAMAuthRepository::AuthenticateAPIKey(const std::string& apiKey) const {
  rest::Request r("");
  r.Field("grant_type", "urn:orvex:params:oauth:grant-type:apikey").Field("apikey", apiKey);
  return getToken(std::move(r));
}

IAMTokens IAMAuthRepository::AuthenticateSSO(const std::string& passcode) const {
  rest::Request r("");
  r.Field("grant_type", "urn:orvex:params:oauth:grant-type:passcode").Field("passcode", passcode);
  return getToken(std::move(r));
}

IAMTokens IAMAuthRepository::RefreshToken(const std::string& refreshToken) const {
  rest::Request r("");
  r.Field("grant_type", "refresh_token").Field("refresh_token", refreshToken);
  return getToken(std::move(r));
}

// A refresh grant with two account fields added, so the tokens that come back are asked for with
// that account link.
IAMTokens IAMAuthRepository::LinkAccounts(const std::string& refreshToken, const AccountsInfo& accounts) const {
  rest::Request r("");
  r.Field("grant_type", "refresh_token")
      .Field("refresh_token", refreshToken)
      .Field("bss_account", accounts.AccountID)
      .Field("ims_account", accounts.IMSAccountID);
  return getToken(std::move(r));
}

// `grant` carries the grant's form fields; address, identity and the common fields are added here.
IAMTokens IAMAuthRepository::getToken(rest::Request grant) const {
  rest::Request request(config_.IAMEndpoint() + "/oidc/token");
  request.Method("POST");
  ClientIdentity iam = IAMClientIdentity();
  ClientIdentity uaa = UAAClientIdentity();
  request.Set("Authorization", BasicAuthorization(iam.ID, iam.Secret));
  request.Field("response_type", "cloud_iam,uaa").Field("uaa_client_id", uaa.ID).Field("uaa_client_secret", uaa.Secret);
  // A field may carry several values, and each is added separately so that none is lost.
  for (const auto& [name, values] : grant.formParams()) {
    for (const auto& v : values) request.Field(name, v);
  }

  IAMTokenDocument doc;
  IAMErrorDocument err;
  rest::Outcome outcome = client_.Do(std::move(request), rest::Target::Into(doc), rest::Target::Into(err));
  IAMTokens result;
  // No usable exchange took place, so the REST error is passed on with its kind and time-out flag
  // and neither document is looked at.
  if (!outcome.ok()) {
    result.error = FromRestError(*outcome.error);
    return result;
  }
  int status = outcome.response ? outcome.response->StatusCode : 0;
  // Tested before the status, so an answer that names an error code fails even with status 200.
  // The details are preferred to the shorter message, and kInvalidRefreshTokenCode alone becomes
  // an invalid token error, which callers can tell from other refusals by its kind.
  if (!err.ErrorCode.empty()) {
    std::string description = err.ErrorDetails.empty() ? err.ErrorMessage : err.ErrorDetails;
    result.error = err.ErrorCode == kInvalidRefreshTokenCode ? InvalidTokenError(description, status)
                                                             : ServerError(status, err.ErrorCode, description);
    return result;
  }
  // The status is 0 without a response, so getting past this test means `outcome.response` is set
  // and its body can be read. A 503 with neither details nor message is described by its raw body.
  if (status > 299) {
    // a failure answer that names no error code is still a failure
    std::string description = !err.ErrorDetails.empty()   ? err.ErrorDetails
                              : !err.ErrorMessage.empty() ? err.ErrorMessage
                                                          : outcome.response->Body;
    result.error = ServerError(status, "", description);
    return result;
  }
  // A success status is not enough: without an access token the answer is an error. A missing UAA
  // token is accepted and leaves that text empty.
  if (doc.AccessToken.empty()) {
    result.error = MissingAccessTokenError(status);
    return result;
  }
  result.IAM = {TokenText(doc.TokenType, doc.AccessToken), doc.RefreshToken};
  result.UAA = {TokenText(doc.TokenType, doc.UAAToken), doc.UAARefreshToken};
  return result;
}

}  // namespace kf::authentication
