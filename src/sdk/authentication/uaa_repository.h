#pragma once
// The UAA token service: one form-encoded POST per grant, answered with one token.
#include <string>

#include "sdk/authentication/token.h"
#include "sdk/common/rest/client.h"

namespace kf::authentication {

class UAARepository {
 public:
  // Both are the caller's and must outlive the repository.
  UAARepository(const TokenSourceConfig& config, const rest::Client& client) : config_(config), client_(client) {}

  UAATokens AuthenticatePassword(const std::string& username, const std::string& password) const;
  UAATokens AuthenticateSSO(const std::string& passcode) const;
  UAATokens AuthenticateAPIKey(const std::string& apiKey) const;
  UAATokens RefreshToken(const std::string& refreshToken) const;

 private:
  UAATokens getToken(rest::Request request) const;

  const TokenSourceConfig& config_;
  const rest::Client& client_;
};

}  // namespace kf::authentication
