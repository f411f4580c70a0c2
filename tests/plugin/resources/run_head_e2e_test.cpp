// What goes out before the endpoint probe has answered: reads to an endpoint an
// earlier run validated go out beside it; state changes, credentials to a new
// endpoint and everything the user sees wait for it; a failing probe fails the run
// as if it had come first. The sandbox holds the probe's answer back to show it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace kf::plugin::resources {
namespace {

using namespace std::chrono_literals;
using testing::E2E;
using testing::E2EOptions;
using Clock = std::chrono::steady_clock;

constexpr auto kProbeDelay = 1500ms;  // wide enough for a loaded machine to send the read meanwhile

// Every request the sandbox read for `path` (without the query), in order.
std::vector<sandbox::RecordedRequest> RequestsFor(E2E& e, const std::string& method, const std::string& path) {
  std::vector<sandbox::RecordedRequest> out;
  for (const auto& r : e.sandbox().Requests()) {
    if (r.method == method && r.path == path) out.push_back(r);
  }
  return out;
}

// When the probe's answer left the sandbox: it reads the request, then waits.
Clock::time_point ProbeAnswered(E2E& e) {
  auto probes = RequestsFor(e, "GET", "/v1/config");
  EXPECT_EQ(probes.size(), 1u);
  return probes.empty() ? Clock::time_point{} : probes.front().received + kProbeDelay;
}

void HoldTheProbe(E2E& e, int status = 200, std::string body = "{}") {
  sandbox::Answer answer(status, std::move(body));
  answer.delay = kProbeDelay;
  e.sandbox().Script("GET", "/v1/config", answer, 1);
}

std::string Settings(const E2E& e) { return testing::ReadFileText(e.SettingsFile()); }

// A first run validates the endpoint; the next one finds it in the settings.
void ValidateOnce(E2E& e) {
  auto first = e.Run({"clusters"});
  ASSERT_EQ(first.status, 0) << first.out;
  e.sandbox().ClearRequests();
}

struct ReadCase {
  std::vector<std::string> args;
  std::string method, path;
};

const ReadCase kReads[] = {
    {{"clusters"}, "GET", "/v1/clusters"},
    {{"cluster-get", "prod-east"}, "GET", "/v1/clusters/prod-east"},
    {{"workers", "prod-east"}, "GET", "/v1/clusters/prod-east/workers"},
};

TEST(RunHead, AReadToAValidatedEndpointGoesOutBesideTheProbe) {
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.args.front());
    E2E e;
    ValidateOnce(e);
    HoldTheProbe(e);
    auto r = e.Run(c.args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("OK\n"), std::string::npos) << r.out;
    auto reads = RequestsFor(e, c.method, c.path);
    ASSERT_FALSE(reads.empty());
    EXPECT_LT(reads.front().received, ProbeAnswered(e)) << r.out << r.err;
  }
}

TEST(RunHead, AProbeFailingWhileTheReadIsInFlightFailsTheRunAsBefore) {
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.args.front());
    E2E e;
    ValidateOnce(e);
    std::string before = Settings(e);
    HoldTheProbe(e, 500, R"({"ErrorMessage":"probe refused","ErrorCode":500})");
    auto r = e.Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\nThe endpoint could not be accessed. Try again later.\n\n\n");
    // the read went out, and its answer was not used
    ASSERT_FALSE(RequestsFor(e, c.method, c.path).empty());
    auto settings = nlohmann::json::parse(Settings(e));
    EXPECT_EQ(settings["api-kf-endpoint"], "api-kf-endpoint");
    // nothing but the endpoint changed
    auto expected = nlohmann::json::parse(before);
    expected["api-kf-endpoint"] = "api-kf-endpoint";
    EXPECT_EQ(settings, expected);
  }
}

TEST(RunHead, AStateChangeWaitsForTheProbeAndIsNeverSentToAFailingOne) {
  const std::vector<std::string> args = {"worker-add", "--cluster", "prod-east", "--workers", "1"};
  {
    E2E e;
    ValidateOnce(e);
    HoldTheProbe(e);
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    auto posts = RequestsFor(e, "POST", "/v1/clusters/prod-east/workers");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_GE(posts.front().received, ProbeAnswered(e));
  }
  {
    E2E e;
    ValidateOnce(e);
    HoldTheProbe(e, 503, "");
    auto r = e.Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\nThe endpoint could not be accessed. Try again later.\n\n\n");
    EXPECT_TRUE(RequestsFor(e, "POST", "/v1/clusters/prod-east/workers").empty());
  }
}

TEST(RunHead, AnEndpointNotYetValidatedGetsNoCredentialBeforeItsProbe) {
  E2E e;  // fresh settings: no run has validated the endpoint
  HoldTheProbe(e);
  auto r = e.Run({"clusters"});
  EXPECT_EQ(r.status, 0) << r.out;
  Clock::time_point answered = ProbeAnswered(e);
  for (const auto& request : e.sandbox().Requests()) {
    if (request.path == "/v1/config" || request.Header("Authorization").empty()) continue;
    SCOPED_TRACE(request.method + " " + request.path);
    EXPECT_GE(request.received, answered);
  }
}

TEST(RunHead, AnExpiredTokenIsRenewedBesideTheProbeWithTheTraceMasked) {
  E2EOptions options;
  options.tokenLifetime = -1h;
  E2E e(options);
  ValidateOnce(e);
  e.SignIn(-1h);  // the first run renewed it; expired again
  std::string oldRefresh = nlohmann::json::parse(testing::ReadFileText(e.HostFile()))["IAMRefreshToken"];
  HoldTheProbe(e);
  auto r = e.Run({"clusters"}, {.env = {{"CIRRANE_TRACE", "true"}}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  auto renewals = RequestsFor(e, "POST", "/oidc/token");
  ASSERT_EQ(renewals.size(), 1u) << [&] {
    std::string paths;
    for (const auto& q : e.sandbox().Requests()) paths += q.method + " " + q.path + "\n";
    return paths;
  }();
  EXPECT_LT(renewals.front().received, ProbeAnswered(e));
  // the call carries the new token
  auto reads = RequestsFor(e, "GET", "/v1/clusters");
  ASSERT_EQ(reads.size(), 1u);
  auto host = nlohmann::json::parse(testing::ReadFileText(e.HostFile()));
  std::string newToken = host["IAMToken"];
  EXPECT_EQ(reads.front().Header("Authorization"), newToken);
  // the trace has the renewal's lines and no secret
  std::string trace = r.out + r.err;
  EXPECT_NE(trace.find("Updated IAM token successfully, new token is: [PRIVATE DATA HIDDEN]"), std::string::npos);
  for (std::string secret :
       {newToken.substr(newToken.find(' ') + 1), oldRefresh, std::string(host["IAMRefreshToken"])}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  }
}

TEST(RunHead, DueNoticesAreFetchedBesideTheProbeAndPrintedBeforeTheOutput) {
  E2E e;
  e.sandbox().SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-05T10:00:00Z"}])");
  ValidateOnce(e);
  // both caches stale, the fixture's empty message cache not in the way
  auto settings = nlohmann::json::parse(Settings(e));
  settings.erase("latest-prod-version-checked");
  settings.erase("user-messages-expires-at");
  testing::WriteFileText(e.SettingsFile(), settings.dump());
  testing::ProcessOptions o;
  o.env["user-messages"] = std::nullopt;
  o.env["user-messages-expires-at"] = std::nullopt;

  HoldTheProbe(e);
  auto r = e.Run({"clusters"}, o);
  EXPECT_EQ(r.status, 0) << r.out;
  Clock::time_point answered = ProbeAnswered(e);
  for (const char* path : {"/cir/list/kubeforge", "/v1/messages", "/v1/clusters"}) {
    SCOPED_TRACE(path);
    auto sent = RequestsFor(e, "GET", path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LT(sent.front().received, answered);
  }
  EXPECT_EQ(r.out.rfind("Kubernetes version 1.5 goes out of support on 2017-10-31. Update your clusters.\n\n"
                        "\nPlugin version 0.1.400 is now available. To update run: cir plugin update kubeforge -r "
                        "Cirrane\n\nOK\n",
                        0),
            0u)
      << r.out;
}

}  // namespace
}  // namespace kf::plugin::resources
