// Checks a bearer token against what the sandbox's IAM service signs.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "sandbox.h"

namespace kf::sandbox {
namespace {

bool DecodeBase64URL(const std::string& in, std::string& out) {
  out.clear();
  unsigned value = 0;
  int bits = 0;
  for (char ch : in) {
    int d;
    if (ch >= 'A' && ch <= 'Z') d = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') d = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') d = ch - '0' + 52;
    else if (ch == '-') d = 62;
    else if (ch == '_') d = 63;
    else return false;
    value = (value << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return true;
}

}  // namespace

std::string Sandbox::VerifyAccessToken(const std::string& token) const {
  auto first = token.find('.');
  auto second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  if (second == std::string::npos) return "the token is not a JSON Web Token";
  std::string signingInput = token.substr(0, second);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  HMAC(EVP_sha256(), hmacKey_.data(), static_cast<int>(hmacKey_.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &macLen);
  std::string expected = Base64URL(std::string(reinterpret_cast<char*>(mac), macLen));
  std::string given = token.substr(second + 1);
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return "the token's signature is not valid";
  std::string payload;
  if (!DecodeBase64URL(token.substr(first + 1, second - first - 1), payload)) return "the token cannot be read";
  auto claims = nlohmann::json::parse(payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) return "the token has no expiry";
  auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  if (claims["exp"].get<double>() <= static_cast<double>(now.count())) return "the token has expired";
  return {};
}

}  // namespace kf::sandbox
