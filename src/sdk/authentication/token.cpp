/*
 * Builds the authentication errors, turns them into the general Error, and works out the IAM
 * address from the API endpoint. Every AuthError carries a kind, and ToError relies on it to
 * choose between the REST layer's classification and one based on the status code.
 */
#include "sdk/authentication/token.h"

#include <regex>

#include "sdk/authentication/endpoints.h"
#include "sdk/i18n/library_translation.h"

namespace kf::authentication {

AuthError InvalidTokenError(std::string description, int statusCode) {
  AuthError e;
  e.kind = AuthErrorKind::kInvalidToken;
  e.StatusCode = statusCode;
  // The message has to be built before the next line moves `description` away.
  e.message = i18n::T("Invalid token: ") + description;
  e.Description = std::move(description);
  return e;
}

AuthError ServerError(int statusCode, std::string errorCode, std::string description) {
  AuthError e;
  e.kind = AuthErrorKind::kServer;
  e.message = i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
      "{{.Message}}",
      {{"StatusCode", std::to_string(statusCode)}, {"ErrorCode", errorCode}, {"Message", description}});
  e.StatusCode = statusCode;
  e.ErrorCode = std::move(errorCode);
  e.Description = std::move(description);
  return e;
}

// ErrorCode and Description stay empty, since no answer of the service was interpreted.
AuthError FromRestError(const rest::RestError& error) {
  AuthError e;
  e.kind = AuthErrorKind::kRest;
  e.message = error.message;
  e.restKind = error.kind;
  e.timedOut = error.timedOut;
  e.StatusCode = error.statusCode;
  return e;
}

Error ToError(const AuthError& error) {
  if (error.kind == AuthErrorKind::kRest) {
    return Error{error.message, rest::KindOf(error.restKind, error.timedOut), error.StatusCode};
  }
  // The service's own refusal: a status failure when its answer said so, whatever code it named.
  Error::Kind kind = error.StatusCode > 299 ? Error::Kind::kStatus : Error::Kind::kNone;
  return Error{error.message, kind, error.StatusCode};
}

AuthError MissingAccessTokenError(int statusCode) {
  return ServerError(statusCode, "", "the answer holds no access token");
}

std::string TokenText(const std::string& tokenType, const std::string& token) {
  return token.empty() ? std::string() : tokenType + " " + token;
}

// A configured address is used exactly as given, without the checks and the forced https of
// IAMTokenEndpoint.
std::string TokenSourceConfig::IAMEndpoint() const {
  std::string configured = SettingValue(kIAMEndpointSetting);
  return configured.empty() ? IAMTokenEndpoint(APIEndpoint()) : configured;
}

// Replaces the first host label with "iam": host api.x.y becomes iam.x.y. A host without a dot
// does not match and keeps its name. Empty or malformed input gives an empty string.
std::string IAMTokenEndpoint(const std::string& apiEndpoint) {
  if (apiEndpoint.empty()) return {};
  static const std::regex firstLabel(R"((^https?://)?[^\.]+(\..+)+)");
  std::string replaced = std::regex_replace(apiEndpoint, firstLabel, "$1iam$2");
  for (unsigned char c : replaced) {
    // Spaces and control characters have no place in an address, so the whole result is dropped
    // rather than repaired.
    if (c < 0x20 || c == 0x7f || c == ' ') return {};
  }
  std::string rest = replaced;
  if (auto scheme = replaced.find("://"); scheme != std::string::npos) {
    rest = replaced.substr(scheme + 3);
    for (char c : replaced.substr(0, scheme)) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
  }
  // The original scheme is discarded, so even an http endpoint gets an https token address.
  return "https://" + rest;
}

}  // namespace kf::authentication
