#pragma once
// Tokens, token service errors and the host configuration values the token
// service repositories read.
#include <optional>
#include <string>

#include "sdk/common/rest/client.h"

namespace kf::authentication {

struct Token {
  std::string AccessToken;  // token type, a blank, the token ("Bearer eyJ...")
  std::string RefreshToken;
};

struct AccountsInfo {
  std::string AccountID;
  std::string IMSAccountID;
};

enum class AuthErrorKind {
  kRest,          // the REST client's error, unchanged (see restKind)
  kInvalidToken,  // the service refused the token
  kServer,        // the service answered with an error code
};

struct AuthError {
  AuthErrorKind kind = AuthErrorKind::kRest;
  std::string message;                                 // the error text
  rest::ErrorKind restKind = rest::ErrorKind::kBuild;  // kRest only
  bool timedOut = false;                               // kRest only
  int StatusCode = 0;                                  // kServer
  std::string ErrorCode;                               // kServer
  std::string Description;                             // kInvalidToken, kServer
};

// "Invalid token: " and the description.
AuthError InvalidTokenError(std::string description, int statusCode = 0);
// "Remote server error. Status code: ..., error code: ..., message: ..."
AuthError ServerError(int statusCode, std::string errorCode, std::string description);
AuthError FromRestError(const rest::RestError& error);
// A success answer that carries no access token: it renews nothing.
AuthError MissingAccessTokenError(int statusCode);
// The error as the layers above keep it: its text, kind and status.
Error ToError(const AuthError& error);

// The stored form of an access token: the token type, a blank, the token; empty
// when the answer held no token, so that an absent token never looks like one.
std::string TokenText(const std::string& tokenType, const std::string& token);

// Read-only view of the host configuration values the repositories need.
class TokenSourceConfig {
 public:
  virtual ~TokenSourceConfig() = default;
  virtual std::string APIEndpoint() const = 0;
  virtual std::string AuthenticationEndpoint() const = 0;  // the UAA address
  // The IAM address: the IAM_ENDPOINT setting when set, else derived from the API endpoint.
  virtual std::string IAMEndpoint() const;
};

// The IAM address that belongs to a host API endpoint: the first label of the
// host name becomes "iam" and the scheme becomes https. "" for "" or an unparsable result.
std::string IAMTokenEndpoint(const std::string& apiEndpoint);

struct IAMTokens {
  Token IAM;
  Token UAA;
  std::optional<AuthError> error;
  bool ok() const { return !error; }
};

struct UAATokens {
  Token UAA;
  std::optional<AuthError> error;
  bool ok() const { return !error; }
};

}  // namespace kf::authentication
