#include "sdk/configuration/claims.h"

#include <gtest/gtest.h>

#include "sdk/configuration/cir_config.h"

namespace kf::configuration {
namespace {

// base64url without padding, as tokens carry it.
std::string B64URL(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  // Adding to i instead of subtracting from the size keeps the unsigned comparison right for
  // inputs shorter than three bytes.
  for (; i + 2 < in.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    // Three bytes form 24 bits, taken six at a time from the top: "abc" gives the indexes 24, 22,
    // 9 and 35, so "YWJj".
    for (int s = 18; s >= 0; s -= 6) out += abc[(n >> s) & 63];
  }
  // One left-over byte gives two characters ("a" becomes "YQ") and two give three ("ab" becomes
  // "YWI"), with no padding sign after them.
  if (in.size() - i == 1) {
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
  } else if (in.size() - i == 2) {
    unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    out += abc[(n >> 6) & 63];
  }
  return out;
}

std::string Token(const std::string& payload) { return "Bearer eyJhbGciOiJIUzI1NiJ9." + B64URL(payload) + ".sig"; }

TEST(TokenClaims, IAMClaimsAreRead) {
  auto c = DecodeIAMClaims(Token(R"({"iam_id":"IBMid-55","account":{"bss":"b1","ims":"778"}})"));
  EXPECT_EQ(c.IAMID, "IBMid-55");
  EXPECT_EQ(c.BSSAccountID, "b1");
  EXPECT_EQ(c.IMSAccountID, "778");
}

TEST(TokenClaims, PayloadWithUrlSafeCharactersDecodes) {
  // "?>" and "?~" encode to base64 containing '/' and '+' in the standard alphabet, '_' and '-' here.
  std::string payload = R"({"user_name":"a?>?~b","email":"x@y.example","user_id":"u-1"})";
  std::string seg = B64URL(payload);
  // Makes sure the payload really produces a URL-safe character; without one the test would pass
  // and prove nothing.
  ASSERT_NE(seg.find_first_of("-_"), std::string::npos) << seg;
  auto c = DecodeUAAClaims(Token(payload));
  EXPECT_EQ(c.Username, "a?>?~b");
  EXPECT_EQ(c.Email, "x@y.example");
  EXPECT_EQ(c.UserGUID, "u-1");
}

TEST(TokenClaims, EveryPaddingLengthDecodes) {
  // The payloads are 17 to 20 bytes long, so every remainder of a division by three occurs.
  for (std::string name : {"a", "ab", "abc", "abcd"}) {
    EXPECT_EQ(DecodeUAAClaims(Token(R"({"user_name":")" + name + "\"}")).Username, name);
  }
}

TEST(TokenClaims, KeysMatchWithoutLetterCase) {
  EXPECT_EQ(DecodeUAAClaims(Token(R"({"USER_NAME":"ann"})")).Username, "ann");
}

TEST(TokenClaims, UndecodableTokensGiveEmptyClaims) {
  const std::string good = R"({"iam_id":"id","account":{"ims":"1"}})";
  const std::string cases[] = {
      "",
      "Bearer",                                                              // no second word
      "eyJ." + B64URL(good) + ".sig",                                        // no space
      "Bearer " + B64URL(good),                                              // fewer than three segments
      "Bearer a." + B64URL("not json") + ".s",                               // payload not JSON
      "Bearer a." + B64URL("[1,2]") + ".s",                                  // payload not an object
      "Bearer a.a*b$.s",                                                     // not base64url
      "Bearer a.abcde.s",                                                    // impossible length
      "Bearer a." + B64URL(R"({"iam_id":7,"account":{"ims":"1"}})") + ".s",  // a claim of the wrong type
      "Bearer  " + B64URL(good),                                             // two spaces: second word empty
  };
  for (const auto& t : cases) {
    auto c = DecodeIAMClaims(t);
    EXPECT_EQ(c.IAMID, "") << t;
    EXPECT_EQ(c.IMSAccountID, "") << t;
  }
}

TEST(CloudName, FromRegionID) {
  struct Case {
    const char* id;
    const char* want;
  };
  const Case cases[] = {
      {"orvex:yp:us-south", "cirrane"},
      {"orvex:ys1:us-south", "staging"},
      {"orvex:ys:eu", "staging"},
      {"orvex:prod:eu", ""},
      {"other:yp:x", "other"},
      {"orvex:yp", ""},
      {"orvex:yp:a:b", ""},
      {"", ""},
      {"orvex:YP:x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CloudNameOfRegionID(c.id), c.want) << c.id;
}

}  // namespace
}  // namespace kf::configuration
