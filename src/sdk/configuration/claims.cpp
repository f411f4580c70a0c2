/*
 * Reads user labels out of a stored token. TokenPayload cuts out and decodes the middle segment,
 * DecodeClaims parses that JSON into a record, and the RecordInfo specializations tell the parser
 * which key fills which field. A failure at any step ends in a record of empty texts.
 */
#include "sdk/configuration/claims.h"

#include <optional>
#include <vector>

#include "base/encoding.h"
#include "base/strings.h"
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

template <class T>
T DecodeClaims(std::string_view token) {
  T claims{};
  std::string payload = TokenPayload(token);
  if (payload.empty()) return claims;
  // A failed parse may already have filled some fields, so a fresh record is returned instead.
  if (!model::DecodeJSON(payload, claims)) return T{};
  return claims;
}

}  // namespace
}  // namespace kf::configuration

namespace kf::model {
// These specializations must stand in kf::model and before the first call that instantiates
// DecodeClaims, so the configuration namespace is closed and opened again around them.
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
  // The decoder is asked for padded input, so missing padding is put back: 10 characters (10 % 4 =
  // 2) get two signs to make 12, and 11 get one.
  if (payload.size() % 4 == 2) payload += "==";
  else if (payload.size() % 4 == 3) payload += "=";
  return Base64Decode(payload, Base64Alphabet::URL, Padding::With).value_or("");
}

IAMTokenClaims DecodeIAMClaims(std::string_view token) {
  auto doc = DecodeClaims<IAMClaimsDoc>(token);
  // Flattens the nested account; the order here must match the fields of IAMTokenClaims.
  return {doc.IAMID, doc.Account.BSS, doc.Account.IMS};
}

UAATokenClaims DecodeUAAClaims(std::string_view token) { return DecodeClaims<UAATokenClaims>(token); }

}  // namespace kf::configuration
