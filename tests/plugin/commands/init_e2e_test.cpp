// init and the automatic initialisation before every other command, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/e2e.h"

namespace kf::plugin::commands {
namespace {

using testing::E2E;
using testing::E2EOptions;

// Reads the file anew on each call, so a test sees what the last command stored. Text that isn't
// JSON makes parse throw, which fails the test.
nlohmann::json Settings(const E2E& e) { return nlohmann::json::parse(testing::ReadFileText(e.SettingsFile())); }

std::string HostPort(const E2E& e) {
  return const_cast<E2E&>(e).sandbox().BaseURL().substr(std::string("https://").size());
}

TEST(Init, HostWithoutSchemeIsTakenAsHttps) {
  E2E e;
  auto r = e.Run({"init", "--host", HostPort(e)});
  EXPECT_EQ(r.status, 0) << r.out;
  // The scheme shows up in the printed line already, so it is added before the endpoint is
  // reported, and the stored value carries it too.
  EXPECT_EQ(r.out, "Using user provided API endpoint: https://" + HostPort(e) + "\nOK\n");
  auto s = Settings(e);
  EXPECT_EQ(s["api-kf-endpoint"], "https://" + HostPort(e));
  // The flags are stored as the strings "true" and "false", not as JSON booleans. An absent key
  // would read as null here and fail the comparison.
  EXPECT_EQ(s["api-manual-init"], "true");
  EXPECT_EQ(s["api-is-dedicated"], "");
  EXPECT_EQ(s["api-cir-endpoint"], "https://api.us-south.orvex.example");
}

TEST(Init, DefaultEndpointOfTheHostRegion) {
  E2E e;
  auto r = e.Run({"init"});
  EXPECT_EQ(r.status, 0) << r.out;
  // Without --host the line says "default" instead of "user provided", and the address is the
  // sandbox's own.
  EXPECT_EQ(r.out, "Using default API endpoint: " + e.sandbox().BaseURL() + "\nOK\n");
}

TEST(Init, PlainHttpNeedsTheInsecureFlag) {
  E2E e;
  auto r = e.Run({"init", "--host", "http://" + HostPort(e)});
  EXPECT_EQ(r.status, 1);
  // The endpoint is announced before it is checked, so the first line appears even though the
  // command then fails.
  EXPECT_EQ(r.out, "Using user provided API endpoint: http://" + HostPort(e) +
                       "\nFAILED\nInsecure endpoint requires the --insecure flag. Endpoint is: http://" + HostPort(e) +
                       "\n\n\n");
  // the update reminder may have cached the latest version; no endpoint is stored
  std::string settings = std::filesystem::exists(e.SettingsFile()) ? testing::ReadFileText(e.SettingsFile()) : "";
  // The file is searched as text because it may not exist; the prefix "api-" covers every endpoint
  // key the other tests read.
  EXPECT_EQ(settings.find("api-"), std::string::npos) << settings;
}

TEST(Init, TheSchemeDecidesNotTheWordHttpsAnywhere) {
  E2E e;
  // The path ends in "https" while the scheme is plain http, so a search for the word anywhere in
  // the address would wrongly let it through.
  std::string endpoint = "http://" + HostPort(e) + "/https";
  auto r = e.Run({"init", "--host", endpoint});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAILED\nInsecure endpoint requires the --insecure flag. Endpoint is: " + endpoint + "\n"),
            std::string::npos)
      << r.out;
  std::string settings = std::filesystem::exists(e.SettingsFile()) ? testing::ReadFileText(e.SettingsFile()) : "";
  EXPECT_EQ(settings.find("api-kf-endpoint"), std::string::npos) << settings;
}

TEST(Init, UnreachableEndpointIsRememberedAsNone) {
  E2E e;
  // the sandbox speaks TLS only, so a plain-HTTP probe of it fails
  auto r = e.Run({"init", "--host", "http://" + HostPort(e), "--insecure"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAILED\nThe endpoint could not be accessed. Try again later.\n\n\n"), std::string::npos)
      << r.out;
  auto s = Settings(e);
  // After a failed probe the stored endpoint is the key's own name, which stands for "none".
  EXPECT_EQ(s["api-kf-endpoint"], "api-kf-endpoint");
  // Asked with contains, since operator[] on a non-const json would add the missing key.
  EXPECT_FALSE(s.contains("api-manual-init"));
}

TEST(AutoInit, FirstRunAfterANewLoginValidatesTheRegionDefaultSilently) {
  E2E e;
  auto r = e.Run({"help", "clusters"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 tests for a prefix: any line printed by the validation would come before
  // "NAME:".
  EXPECT_EQ(r.out.rfind("NAME:", 0), 0u) << "silent validation prints nothing:\n" << r.out;
  auto s = Settings(e);
  EXPECT_EQ(s["api-manual-init"], "false");
  EXPECT_EQ(s["api-cir-endpoint"], "https://api.us-south.orvex.example");
  EXPECT_EQ(s["api-kf-endpoint"], e.sandbox().BaseURL());
}

TEST(AutoInit, RetainedEndpointOfAManualInitIsRevalidated) {
  E2E e;
  ASSERT_EQ(e.Run({"init", "--host", e.sandbox().BaseURL()}).status, 0);
  // Drops what the init itself sent, so the count below covers the help command alone.
  e.sandbox().ClearRequests();
  auto r = e.Run({"help", "clusters"});
  EXPECT_EQ(r.status, 0);
  int probes = 0;
  // The comparison adds 1 for each request to /v1/config and 0 for the others.
  for (const auto& req : e.sandbox().Requests()) probes += req.path == "/v1/config";
  EXPECT_EQ(probes, 1);
  // The second validation must not turn a manual choice into an automatic one.
  EXPECT_EQ(Settings(e)["api-manual-init"], "true");
}

TEST(AutoInit, HostRegionWithoutServiceFailsEveryCommand) {
  E2EOptions o;
  // A region that has no service leaves no default endpoint, so the message below ends with an
  // empty address.
  o.hostAPIEndpoint = "https://api.mars.orvex.example";
  E2E e(o);
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\nInsecure endpoint requires the --insecure flag. Endpoint is: \n\n\n");
}

}  // namespace
}  // namespace kf::plugin::commands
