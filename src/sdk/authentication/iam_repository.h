#pragma once
// The IAM token service: one form-encoded POST per grant, answered with IAM and UAA tokens.
#include <string>

#include "sdk/authentication/token.h"
#include "sdk/common/rest/client.h"

namespace kf::authentication {

inline constexpr std::string_view kInvalidRefreshTokenCode = "CIRNIM0407E";

class IAMAuthRepository {
 public:
  // Both are the caller's and must outlive the repository.
  IAMAuthRepository(const TokenSourceConfig& config, const rest::Client& client) : config_(config), client_(client) {}

  IAMTokens AuthenticatePassword(const std::string& username, const std::string& password) const;
  IAMTokens AuthenticateAPIKey(const std::string& apiKey) const;
  IAMTokens AuthenticateSSO(const std::string& passcode) const;
  IAMTokens RefreshToken(const std::string& refreshToken) const;
  IAMTokens LinkAccounts(const std::string& refreshToken, const AccountsInfo& accounts) const;

 private:
  IAMTokens getToken(rest::Request request) const;

  const TokenSourceConfig& config_;
  const rest::Client& client_;
};

// "Basic " and base64 of "id:secret".
std::string BasicAuthorization(const std::string& id, const std::string& secret);

}  // namespace kf::authentication
