// Checks a bearer token against what the sandbox's IAM service signs.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "base/encoding.h"
#include "sandbox.h"

namespace kf::sandbox {
Status Sandbox::VerifyAccessToken(const std::string& token) const {
  auto first = token.find('.');
  auto second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  if (second == std::string::npos) return Error{"the token is not a JSON Web Token"};
  std::string signingInput = token.substr(0, second);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  HMAC(EVP_sha256(), hmacKey_.data(), static_cast<int>(hmacKey_.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macLen);
  std::string expected = Base64Encode(std::string_view(reinterpret_cast<char*>(mac), macLen), Base64Alphabet::URL, Padding::Without);
  std::string given = token.substr(second + 1);
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return Error{"the token's signature is not valid"};
  auto payload = Base64Decode(std::string_view(token).substr(first + 1, second - first - 1), Base64Alphabet::URL,
                              Padding::Without);
  if (!payload) return Error{"the token cannot be read"};
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) {
    return Error{"the token has no expiry"};
  }
  auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  if (claims["exp"].get<double>() <= static_cast<double>(now.count())) return Error{"the token has expired"};
  return Status::Ok();
}

}  // namespace kf::sandbox
