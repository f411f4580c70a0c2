// Runs started together against one configuration folder, as scripts start them
// (xargs -P, CI jobs, a loop over clusters): one renewal for all, no lost update.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"

namespace kf::configuration {
namespace {

using namespace std::chrono_literals;
using kf::testing::E2E;
using kf::testing::ProcessOptions;
using kf::testing::ProcessResult;
using kf::testing::ReadFileText;
using nlohmann::json;

constexpr int kRuns = 10;

// KF_PARALLEL_ROUNDS runs more rounds, for measuring.
int Rounds() {
  // atoi gives 0 for text that does not start with a number, so an unset, zero, negative or
  // non-numeric variable means 3 rounds.
  const char* v = std::getenv("KF_PARALLEL_ROUNDS");
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 3;
}

// Starts every run at once and waits for all of them.
std::vector<ProcessResult> RunTogether(const E2E& e, const std::vector<std::string>& args,
                                       const std::vector<ProcessOptions>& options) {
  // Sized before the threads start, so the elements never move, and each thread writes only its
  // own element; no mutex is needed.
  std::vector<ProcessResult> results(options.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the thread starts.
    // By reference, a thread could write into another run's result.
    threads.emplace_back([&, i] { results[i] = e.Run(args, options[i]); });
  }
  for (auto& t : threads) t.join();
  return results;
}

TEST(ParallelRunsEndToEnd, RunsWithAnExpiredTokenShareOneRenewal) {
  E2E e({.tokenLifetime = -60s});
  int renewals = 0, mixedPairs = 0;
  for (int round = 1; round <= Rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every round begins with expired tokens again. The count is taken after the sign-in, so that
    // only sets issued during the runs count as renewals.
    e.SignIn(-60s);
    const std::size_t before = e.sandbox().Issued().size();
    auto results = RunTogether(e, {"clusters", "-s"}, std::vector<ProcessOptions>(kRuns));
    for (const auto& r : results) ASSERT_EQ(r.status, 0) << r.out << r.err;

    auto issued = e.sandbox().Issued();
    // Each of the runs starts with the same expired token, so a difference of 1 means that the
    // others went on with the tokens one of them had renewed.
    const std::size_t renewed = issued.size() - before;
    renewals += static_cast<int>(renewed);
    EXPECT_EQ(renewed, 1u) << "renewals in one round of " << kRuns << " runs";
    json host = json::parse(ReadFileText(e.HostFile())), cf = json::parse(ReadFileText(e.CFFile()));
    // Which answer each file's pair came from.
    int hostFrom = -1, cfFrom = -1;
    // Access and refresh token must both match the same answer to set an index. A file that mixes
    // two answers keeps -1.
    for (std::size_t i = before; i < issued.size(); ++i) {
      const auto& t = issued[i];
      if (host["IAMToken"] == "Bearer " + t.iam && host["IAMRefreshToken"] == t.iamRefresh) hostFrom = int(i);
      if (cf["AccessToken"] == "Bearer " + t.uaa && cf["RefreshToken"] == t.uaaRefresh) cfFrom = int(i);
    }
    EXPECT_NE(hostFrom, -1) << "the host file holds a pair no answer gave";
    EXPECT_NE(cfFrom, -1) << "the CF file holds a pair no answer gave";
    // The checks here do not end the test, so later rounds still run and the summary covers them
    // all. Two files that both match nothing are equal at -1 and are not counted as mixed; the two
    // checks above report them.
    if (hostFrom != cfFrom) ++mixedPairs;
    EXPECT_EQ(hostFrom, cfFrom) << "the two files hold the tokens of different answers";
  }
  std::cout << Rounds() << " rounds of " << kRuns << " runs: " << renewals << " renewals, " << mixedPairs
            << " rounds with mixed pairs" << std::endl;
}

// Half the runs refresh the version cache, half the message cache (the other cache
// comes fresh from the environment, which settings read first).
TEST(ParallelRunsEndToEnd, RunsRefreshingDifferentCachesLoseNoKey) {
  E2E e;
  const std::vector<std::string> cacheKeys = {"latest-prod-version", "latest-prod-version-checked", "user-messages",
                                              "user-messages-expires-at"};
  std::vector<ProcessOptions> options(kRuns);
  // The even indexes, five of the ten runs, get a version and a check date far in the future, but
  // no messages, so the message cache is theirs to refresh. The odd ones keep the default options.
  for (int i = 0; i < kRuns; i += 2) {
    options[i].env = {{"user-messages", std::nullopt},
                      {"user-messages-expires-at", std::nullopt},
                      {"latest-prod-version", "0.0.1"},
                      {"latest-prod-version-checked", "2999-01-01T00:00:00Z"}};
  }
  int lostRounds = 0;
  for (int round = 1; round <= Rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The settings file may not exist yet in the first round, which then starts from an empty
    // object.
    json settings =
        std::filesystem::exists(e.SettingsFile()) ? json::parse(ReadFileText(e.SettingsFile())) : json::object();
    // Without this, a key left from the round before would hide the loss of this round's update.
    for (const auto& key : cacheKeys) settings.erase(key);
    kf::testing::WriteFileText(e.SettingsFile(), settings.dump(2));

    auto results = RunTogether(e, {"clusters"}, options);  // without -s: the notices run
    for (const auto& r : results) ASSERT_EQ(r.status, 0) << r.out << r.err;
    json after = json::parse(ReadFileText(e.SettingsFile()));
    bool lost = false;
    // "user-messages" is cleared above but not asked for here: the expiry key alone shows that the
    // message cache was saved.
    for (const char* key : {"latest-prod-version", "latest-prod-version-checked", "user-messages-expires-at"}) {
      lost = lost || !after.contains(key);
      EXPECT_TRUE(after.contains(key)) << key << " was lost:\n" << after.dump(2);
    }
    // Adds 1 for the round, however many keys are missing.
    lostRounds += lost;
  }
  std::cout << Rounds() << " rounds of " << kRuns << " runs: " << lostRounds << " rounds lost a cache update"
            << std::endl;
}

}  // namespace
}  // namespace kf::configuration
