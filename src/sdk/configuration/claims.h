#pragma once
// Claims read from the payload of a stored token ("<type> <header>.<payload>.<signature>").
// The signature is not checked; the claims only label the user. Anything that
// cannot be decoded yields empty texts, never an error.
#include <string>
#include <string_view>

namespace kf::configuration {

struct IAMTokenClaims {
  std::string IAMID;         // "iam_id"
  std::string BSSAccountID;  // "account"."bss"
  std::string IMSAccountID;  // "account"."ims"
};

struct UAATokenClaims {
  std::string Username;  // "user_name"
  std::string Email;     // "email"
  std::string UserGUID;  // "user_id"
};

IAMTokenClaims DecodeIAMClaims(std::string_view token);
UAATokenClaims DecodeUAAClaims(std::string_view token);

// The decoded payload segment of `token`, or an empty text when the token is not
// of the expected form or the payload is not valid base64url.
std::string TokenPayload(std::string_view token);

}  // namespace kf::configuration
