// api, api-key-reset, credentials-set and credentials-unset end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>

#include "account_test_support.h"
#include "cluster_test_support.h"
#include "halden.h"

namespace kf::plugin::commands {
namespace {

using kf::testing::E2E;
using testing::RequestsTo;
using testing::TableText;

// Reads the file anew on each call. A value kept from an earlier call does not follow later runs,
// so tests assign it again after a command.
nlohmann::json Settings(const E2E& e) { return nlohmann::json::parse(kf::testing::ReadFileText(e.SettingsFile())); }

std::string HostPort(E2E& e) { return e.sandbox().BaseURL().substr(std::string("https://").size()); }

// The rows are text, so callers pass "true" or "false" for the SSL setting, although the settings
// file holds a boolean.
std::string SettingsTable(const std::string& endpoint, const std::string& version, const std::string& skip) {
  return TableText({"", ""}, {{"API Endpoint:", endpoint}, {"API Version:", version}, {"Skip SSL Validation:", skip}});
}

TEST(Api, ShowsTheSettingsWithDefaults) {
  E2E e;
  auto r = e.Run({"api"});
  EXPECT_EQ(r.status, 0) << r.out;
  // the automatic initialisation before the command stored the region's endpoint, nothing else
  EXPECT_EQ(r.out, SettingsTable(e.sandbox().BaseURL(), "v1", "false"));
}

TEST(Api, SetsEndpointVersionAndSSLSetting) {
  E2E e;
  const std::string base = e.sandbox().BaseURL();
  auto r = e.Run({"api", base, "--skip-ssl-validation", "--api-version", "v2"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Setting the API endpoint to " + base + "...\nOK\n");
  auto s = Settings(e);
  // The endpoint given is the sandbox's own, so the probe succeeds and the address is stored as
  // typed.
  EXPECT_EQ(s["api-kf-endpoint"], base);
  EXPECT_EQ(s["api-version"], "v2");
  EXPECT_EQ(s["api-skip-ssl-validation"], true);  // a boolean, not a text

  auto shown = e.Run({"api"});
  EXPECT_EQ(shown.out, SettingsTable(base, "v2", "true"));

  // without the flags the defaults come back
  auto again = e.Run({"api", base});
  EXPECT_EQ(again.status, 0) << again.out;
  // The second run named only the endpoint, yet "v2" and true are gone: each setting run writes
  // all three values and does not keep the earlier ones.
  s = Settings(e);
  EXPECT_EQ(s["api-version"], "v1");
  EXPECT_EQ(s["api-skip-ssl-validation"], false);
}

TEST(Api, UnreachableEndpointIsRememberedAsNone) {
  E2E e;
  const std::string hp = HostPort(e);
  // the sandbox speaks TLS only, so a plain-HTTP probe of it fails
  for (const std::string& endpoint : {"http://" + hp, hp}) {
    SCOPED_TRACE(endpoint);
    // The --insecure flag gets the address past the scheme check, so the failure comes from the
    // probe itself.
    auto r = e.Run({"api", endpoint, "--insecure", "--api-version", "v3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Insecure argument present...\nSetting the API endpoint to " + endpoint +
                         "...\nFAILED\nThe endpoint could not be accessed. Try again later.\n\n\n");
    auto s = Settings(e);
    // After a failed probe the key's own name is stored as its value, which stands for no
    // endpoint. The version is written all the same.
    EXPECT_EQ(s["api-kf-endpoint"], "api-kf-endpoint");
    EXPECT_EQ(s["api-version"], "v3");  // kept
  }
}

TEST(Api, InsecureEndpointNeedsTheFlag) {
  E2E e;
  auto r = e.Run({"api", "http://" + HostPort(e), "--api-version", "v9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\nEndpoint insecure requires --insecure argument to attempt to connect, endpoint is http://" +
                       HostPort(e) + "\n\n\n");
  // Without --insecure the command stops before it stores anything: the version key is absent, and
  // the endpoint is still the one from the automatic initialisation.
  auto s = Settings(e);
  EXPECT_FALSE(s.contains("api-version"));
  EXPECT_EQ(s["api-kf-endpoint"], e.sandbox().BaseURL());
}

TEST(Api, TwoEndpointsAreAUsageError) {
  E2E e;
  auto r = e.Run({"api", "https://a.example", "https://b.example"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\nNAME:\n    api - ", 0), 0u) << r.out;
}

TEST(ApiKeyReset, AsksFirst) {
  E2E e;
  auto no = e.Run({"api-key-reset"}, {.input = "n\n"});
  EXPECT_EQ(no.status, 1);
  // The answer read from the input is echoed after the prompt, and declining counts as a failure
  // with status 1.
  EXPECT_EQ(no.out, "Reset account API key? (Y/N)> n\nFAILED\nOperation cancelled\n\n\n");
  EXPECT_TRUE(RequestsTo(e, "POST", "/v1/keys").empty());

  auto yes = e.Run({"api-key-reset"}, {.input = "y\n"});
  EXPECT_EQ(yes.status, 0) << yes.out;
  EXPECT_EQ(yes.out, "Reset account API key? (Y/N)> y\nOK\n");
  // The count covers both runs, so the single POST is the confirmed one.
  EXPECT_EQ(RequestsTo(e, "POST", "/v1/keys").size(), 1u);
  EXPECT_EQ(e.halden().Snapshot().apiKeyResets, 1);
}

TEST(Credentials, SetAndUnset) {
  E2E e;
  // The user name is given with blanks around it and must go out trimmed, as "infra-user".
  auto set = e.Run(
      {"credentials-set", "--infrastructure-username", " infra-user ", "--infrastructure-api-key", "k3y-Secret-0123"});
  EXPECT_EQ(set.status, 0) << set.out;
  EXPECT_EQ(set.out, "OK\n");
  auto posts = RequestsTo(e, "POST", "/v1/credentials");
  ASSERT_EQ(posts.size(), 1u);
  // Name and key travel as request headers, which is why the trace has to hide a header value in
  // the test after this one.
  EXPECT_EQ(posts[0].Header("X-Auth-Corlith-Username"), "infra-user");
  EXPECT_EQ(posts[0].Header("X-Auth-Corlith-APIKey"), "k3y-Secret-0123");
  auto account = e.halden().Snapshot();
  EXPECT_TRUE(account.credentialsSet);
  EXPECT_EQ(account.credentialsUser, "infra-user");

  auto unset = e.Run({"credentials-unset"});
  EXPECT_EQ(unset.status, 0) << unset.out;
  EXPECT_EQ(unset.out, "OK\n");
  auto deletes = RequestsTo(e, "DELETE", "/v1/credentials");
  ASSERT_EQ(deletes.size(), 1u);
  // Removing the credentials must not send a key along.
  EXPECT_EQ(deletes[0].Header("X-Auth-Corlith-APIKey"), "");
  EXPECT_FALSE(e.halden().Snapshot().credentialsSet);
}

TEST(Credentials, KeyNeverShownInOutputOrTrace) {
  E2E e;
  const std::string key = "k3y-Secret-0123";
  // a failed call and a successful one, both traced
  e.sandbox().Script(
      "POST", "/v1/credentials",
      sandbox::Answer(500, R"({"incidentID":"i-1","code":"E9","description":"Down.","type":"Internal"})"), 1);
  // The order matters: the scripted 500 serves one request, so the first run ends with status 1,
  // and the second reaches the sandbox's normal handling and ends with 0.
  for (int status : {1, 0}) {
    auto r = e.Run({"credentials-set", "--infrastructure-username", "infra-user", "--infrastructure-api-key", key},
                   {.env = {{"CIRRANE_TRACE", "true"}}});
    EXPECT_EQ(r.status, status) << r.out;
    EXPECT_EQ(r.out.find(key), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find(key), std::string::npos) << r.err;
    // HTTP/2 writes header names in lower case while HTTP/1.1 keeps the case they were given, so
    // the trace is folded before the search. The cast to unsigned char is needed because tolower
    // is undefined for negative values other than EOF.
    std::string lower = r.err;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lower.find("x-auth-corlith-apikey: [private data hidden]"), std::string::npos) << r.err;
  }
}

TEST(Credentials, MissingOrBlankFlags) {
  E2E e;
  // The field sent tells whether the case gets as far as a POST. A missing flag is caught by the
  // client, but a blank value is not.
  struct Case {
    std::vector<std::string> args;
    std::string outStart;
    bool sent;
  };
  const std::vector<Case> cases = {
      {{"credentials-set", "--infrastructure-username", "u"},
       "FAILED\nParameter --infrastructure-api-key is required\n\n\n",
       false},
      {{"credentials-set", "--infrastructure-api-key", "k"},
       "FAILED\nParameter --infrastructure-username is required\n\n\n",
       false},
      // a blank key goes out empty; the service refuses it
      {{"credentials-set", "--infrastructure-username", "u", "--infrastructure-api-key", "  "},
       "FAILED\n\nThe infrastructure user name and API key are required.",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outStart);
    // The sandbox keeps its requests across the cases, so each case is measured against the count
    // taken just before it.
    std::size_t before = RequestsTo(e, "POST", "/v1/credentials").size();
    auto r = e.Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_EQ(RequestsTo(e, "POST", "/v1/credentials").size(), before + (c.sent ? 1 : 0));
  }
}

TEST(AuthCommands, ApiErrorsAndSignIn) {
  E2E e;
  e.sandbox().Script(
      "DELETE", "/v1/credentials",
      sandbox::Answer(500, R"({"incidentID":"i-2","code":"E9","description":"Down.","type":"Internal"})"), 1);
  auto failed = e.Run({"credentials-unset"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out.rfind("FAILED\n\nDown.", 0), 0u) << failed.out;
  // The incident ID has to be in the output, so that a failure can be traced on the service's
  // side.
  EXPECT_NE(failed.out.find("i-2"), std::string::npos) << failed.out;

  // Has to come after the failing call above, which needs the account to reach the service.
  testing::SignOut(e);
  for (const std::string command : {"api-key-reset", "credentials-set", "credentials-unset"}) {
    SCOPED_TRACE(command);
    // The "y" would let api-key-reset go ahead if it asked. The expected output has no prompt, so
    // the account check comes before the question.
    auto r = e.Run({command}, {.input = "y\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, testing::kNotSignedIn);
  }
  // api needs no account
  EXPECT_EQ(e.Run({"api"}).status, 0);
}

}  // namespace
}  // namespace kf::plugin::commands
