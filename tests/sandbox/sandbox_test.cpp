#include "sandbox.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "sdk/common/rest/client.h"
#include "support/sandbox_session.h"

namespace kf::sandbox {
namespace {

// Decodes one base64url part of a JWT by mapping it to plain base64 and padding it to a multiple
// of four. EVP_DecodeBlock counts padding as zero bytes, so those are cut off afterwards: "e30"
// becomes "e30=", decodes to three bytes and ends as "{}". JSON text never ends in a zero byte, so
// nothing real is lost.
std::string DecodeSegment(std::string s) {
  for (char& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (s.size() % 4) s += '=';
  std::string out(s.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  out.resize(static_cast<std::size_t>(n));
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

TEST(SandboxTest, AccessTokensAreJWTsWithTimeClaims) {
  Sandbox sb;
  std::string token = sb.MakeAccessToken(std::chrono::seconds(-60));
  auto first = token.find('.'), second = token.rfind('.');
  // With a single dot, or none, both searches give the same position and there would be no middle
  // part to cut out.
  ASSERT_NE(first, second);
  auto claims = nlohmann::json::parse(DecodeSegment(token.substr(first + 1, second - first - 1)));
  ASSERT_TRUE(claims.contains("exp") && claims.contains("iat")) << claims.dump();
  // A lifetime of -60 seconds puts the expiry a minute before the issue time, which gives an
  // already expired token.
  EXPECT_EQ(claims["exp"].get<long>() - claims["iat"].get<long>(), -60);
}

TEST(SandboxTest, ScriptedAnswersRunOutAndRoutesTakeOver) {
  testing::SandboxSession sb;
  // The last argument limits the script to one use, so the second request for the same path
  // reaches the version list set below.
  sb->Script("GET", "/cir/list/kubeforge", Answer{503, "busy", "text/plain"}, 1);
  sb->SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-01T00:00:00Z"}])");
  rest::Client client;
  auto first = client.Do(rest::Request(sb->BaseURL() + "/cir/list/kubeforge"));
  ASSERT_TRUE(first.response.has_value());
  EXPECT_EQ(first.response->StatusCode, 503);
  auto second = client.Do(rest::Request(sb->BaseURL() + "/cir/list/kubeforge"));
  ASSERT_TRUE(second.ok()) << second.errorText();
  EXPECT_EQ(second.response->Body, R"([{"version":"0.1.400","updated":"2026-02-01T00:00:00Z"}])");

  auto unknown = client.Do(rest::Request(sb->BaseURL() + "/no/such/path?q=1"));
  ASSERT_TRUE(unknown.response.has_value());
  EXPECT_EQ(unknown.response->StatusCode, 404);
  auto requests = sb->Requests();
  // The scripted answer and the unknown path are recorded too, not just the request that a route
  // served.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].target, "/no/such/path?q=1");
  EXPECT_EQ(requests[2].path, "/no/such/path");
}

TEST(SandboxTest, PlainHTTPAndTheConfigDocument) {
  Options options;
  options.tls = false;
  Sandbox sb(options);
  ASSERT_EQ(sb.Start().error().message, "");
  EXPECT_EQ(sb.CAFile(), "");
  EXPECT_EQ(sb.BaseURL().rfind("http://127.0.0.1:", 0), 0u);
  nlohmann::json doc;
  auto out = rest::Client().Do(rest::Request(sb.BaseURL() + "/v1/config"));
  ASSERT_TRUE(out.ok()) << out.errorText();
  doc = nlohmann::json::parse(out.response->Body);
  EXPECT_EQ(doc["iam_url"], sb.BaseURL());
  EXPECT_TRUE(doc.contains("uaa_url") && doc.contains("env_name"));
}

}  // namespace
}  // namespace kf::sandbox
