#include "sdk/configuration/claims.h"

#include <optional>
#include <vector>

#include "model/record.h"

namespace kf::configuration {
namespace {

struct IAMAccountClaims {
  std::string BSS;
  std::string IMS;
};
struct IAMClaimsDoc {
  std::string IAMID;
  IAMAccountClaims Account;
};

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

int Base64URLValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Strict padded base64url: the length is a multiple of four and '=' only ends the text.
std::optional<std::string> DecodeBase64URL(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = in[i + static_cast<std::size_t>(k)];
      if (c == '=') {
        if (i + 4 != in.size() || k < 2) return std::nullopt;
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;
      v[k] = Base64URLValue(c);
      if (v[k] < 0) return std::nullopt;
    }
    unsigned n = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                 (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    out += static_cast<char>((n >> 16) & 0xff);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xff);
    if (pad < 1) out += static_cast<char>(n & 0xff);
  }
  return out;
}

template <class T>
T DecodeClaims(std::string_view token) {
  T claims{};
  std::string payload = TokenPayload(token);
  if (payload.empty()) return claims;
  if (!model::DecodeJSON(payload, claims).empty()) return T{};
  return claims;
}

}  // namespace
}  // namespace kf::configuration

namespace kf::model {
template <>
struct RecordInfo<configuration::IAMAccountClaims> {
  using R = configuration::IAMAccountClaims;
  static constexpr std::string_view name = "account";
  static constexpr auto fields = std::make_tuple(Field("bss", &R::BSS), Field("ims", &R::IMS));
};
template <>
struct RecordInfo<configuration::IAMClaimsDoc> {
  using R = configuration::IAMClaimsDoc;
  static constexpr std::string_view name = "claims";
  static constexpr auto fields = std::make_tuple(Field("iam_id", &R::IAMID), Field("account", &R::Account));
};
template <>
struct RecordInfo<configuration::UAATokenClaims> {
  using R = configuration::UAATokenClaims;
  static constexpr std::string_view name = "claims";
  static constexpr auto fields =
      std::make_tuple(Field("user_name", &R::Username), Field("email", &R::Email), Field("user_id", &R::UserGUID));
};
}  // namespace kf::model

namespace kf::configuration {

std::string TokenPayload(std::string_view token) {
  auto words = Split(token, ' ');
  if (words.size() < 2) return "";
  auto segments = Split(words[1], '.');
  if (segments.size() < 3) return "";
  std::string payload(segments[1]);
  if (payload.size() % 4 == 2) payload += "==";
  else if (payload.size() % 4 == 3) payload += "=";
  return DecodeBase64URL(payload).value_or("");
}

IAMTokenClaims DecodeIAMClaims(std::string_view token) {
  auto doc = DecodeClaims<IAMClaimsDoc>(token);
  return {doc.IAMID, doc.Account.BSS, doc.Account.IMS};
}

UAATokenClaims DecodeUAAClaims(std::string_view token) { return DecodeClaims<UAATokenClaims>(token); }

}  // namespace kf::configuration
