// Checks bearer tokens against what the sandbox's token services sign: the IAM access
// tokens the Halden API takes, and the OpenID Connect id-tokens the clusters take.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "base/encoding.h"
#include "sandbox.h"

namespace kf::sandbox {
namespace {

// MakeIDToken signs with this and VerifiedClaims compares against it, so any change affects both.
// The 32-byte MAC becomes 43 characters of unpadded base64url.
std::string Mac(const std::string& key, const std::string& signingInput) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macLen);
  return Base64Encode(std::string_view(reinterpret_cast<char*>(mac), macLen), Base64Alphabet::URL, Padding::Without);
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The claims of a token signed with `key` that has not expired.
Result<nlohmann::json> VerifiedClaims(const std::string& key, const std::string& token) {
  // For "a.b.c" the dots are at 1 and 3: "a.b" is what was signed, "b" the payload and "c" the
  // signature. A further dot would fall into the signature, which then cannot match.
  auto first = token.find('.');
  auto second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  if (second == std::string::npos) return Error{"the token is not a JSON Web Token"};
  // The header's "alg" is not consulted; the MAC is HMAC-SHA256 whatever the token names.
  std::string expected = Mac(key, token.substr(0, second));
  std::string given = token.substr(second + 1);
  // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both.
  // Its running time does not depend on where they differ.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return Error{"the token's signature is not valid"};
  auto payload = Base64Decode(std::string_view(token).substr(first + 1, second - first - 1), Base64Alphabet::URL,
                              Padding::Without);
  if (!payload) return Error{"the token cannot be read"};
  // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
  // ends in the expiry error below.
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) {
    return Error{"the token has no expiry"};
  }
  // A token is already expired in the second it names: at 1000, exp 1000 is refused and 1001
  // accepted. Reading a double allows fractional values.
  if (claims["exp"].get<double>() <= static_cast<double>(Now())) return Error{"the token has expired"};
  return claims;
}

}  // namespace

Status Sandbox::VerifyAccessToken(const std::string& token) const {
  Result<nlohmann::json> claims = VerifiedClaims(hmacKey_, token);
  KF_TRY(claims);
  return Status::Ok();
}

std::string Sandbox::MakeIDToken(const std::string& clusterID, const std::string& subject) const {
  std::int64_t now = Now();
  nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  nlohmann::json claims = {{"iss", IdentityIssuer()}, {"sub", subject}, {"aud", options_.oidcClientID},
                           {"cluster", clusterID},    {"iat", now},     {"exp", now + options_.idTokenLifetime.count()},
                           {"jti", RandomHex(8)}};
  std::string signingInput = Base64Encode(header.dump(), Base64Alphabet::URL, Padding::Without) + "." +
                             Base64Encode(claims.dump(), Base64Alphabet::URL, Padding::Without);
  return signingInput + "." + Mac(hmacKey_, signingInput);
}

Result<std::string> Sandbox::VerifyIDToken(const std::string& token, const std::string& clusterID) const {
  Result<nlohmann::json> claims = VerifiedClaims(hmacKey_, token);
  KF_TRY(claims);
  const nlohmann::json& c = *claims;
  if (c.value("iss", "") != IdentityIssuer() || c.value("aud", "") != options_.oidcClientID)
    return Error{"the token is not an id-token of this cluster's issuer"};
  if (c.value("cluster", "") != clusterID) return Error{"the token was issued for another cluster"};
  std::string subject = c.value("sub", "");
  if (subject.empty()) return Error{"the token names no user"};
  return subject;
}

}  // namespace kf::sandbox
