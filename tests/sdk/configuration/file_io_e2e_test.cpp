// Crash safety of the saves: the real executable renews an expired token and
// saves its settings while it is killed (SIGKILL) at random moments. Every file
// must stay whole and hold its old or its new content, never a mix, and the
// temporary files of killed runs must be gone after the next clean run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "support/e2e.h"

namespace kf::configuration {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kf::testing::E2E;
using kf::testing::ReadFileText;
using kf::testing::WriteFileText;
using nlohmann::json;

// The loop stops at whichever limit comes first. The time is checked only between runs, so the
// last run may finish after the budget.
constexpr int kMaxRuns = 300;
constexpr auto kBudget = std::chrono::seconds(50);
const std::vector<std::string> kCommand = {"clusters", "-s"};

// Both tokens are compared as one value, so the access token of one renewal beside the refresh
// token of another equals no issued set.
struct Pair {
  std::string access, refresh;
  bool operator==(const Pair&) const = default;
};

// Broken JSON gives nullopt, which the test reports as damage. An empty file does not parse
// either, so a file cut down to nothing counts as damaged too.
std::optional<json> Parse(const std::string& path) {
  try {
    return json::parse(ReadFileText(path));
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// A missing key becomes "" instead of nullopt: the file then counts as whole, and the lost token
// shows up later as a pair that does not match.
std::optional<Pair> PairIn(const std::string& path, const char* accessKey, const char* refreshKey) {
  auto j = Parse(path);
  if (!j || !j->is_object()) return std::nullopt;
  return Pair{j->value(accessKey, ""), j->value(refreshKey, "")};
}

// The issued set whose pair this is, or -1.
int IssuedIndex(const std::vector<sandbox::IssuedTokens>& issued, std::size_t from, const Pair& p, bool iam) {
  // The search starts at the count taken before the run, so a pair from an earlier run cannot pass
  // as this run's renewal. The files store the access token with "Bearer " in front and the
  // refresh token bare, and the wanted pair is built the same way.
  for (std::size_t i = from; i < issued.size(); ++i) {
    const auto& t = issued[i];
    Pair want = iam ? Pair{"Bearer " + t.iam, t.iamRefresh} : Pair{"Bearer " + t.uaa, t.uaaRefresh};
    if (p == want) return static_cast<int>(i);
  }
  return -1;
}

// Looks at every depth and for any target file, since the marker may stand anywhere in the name.
std::vector<std::string> TempFilesBelow(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().filename().string().find(".kf-tmp-") != std::string::npos) out.push_back(e.path().string());
  }
  return out;
}

// The settings the run's endpoint check stores, changed to stale values, so that
// each run saves the settings file again.
std::string StaleSettings(const json& settled) {
  json stale = settled;
  for (const char* key : {"api-cir-endpoint", "api-kf-endpoint", "api-manual-init"}) {
    // Only keys that are present and hold text change, "x" becoming "stale-x". All others keep
    // their settled value.
    if (stale.contains(key) && stale[key].is_string()) stale[key] = "stale-" + stale[key].get<std::string>();
  }
  return stale.dump(2);
}

// How long a run takes until its renewed tokens are on disk.
Clock::duration TimeToSave(E2E& e) {
  // The run goes on in a thread while this one compares the CF file with its old text every
  // millisecond. The CF file is saved after the host file, so its first change means that both are
  // written. Without a change within 10 seconds the answer stays at 2 seconds. The join keeps this
  // run from overlapping the next step of the test.
  std::string cf = ReadFileText(e.CFFile());
  auto start = Clock::now();
  std::thread run([&] { e.Run(kCommand); });
  Clock::duration saved = std::chrono::seconds(2);
  while (Clock::now() - start < std::chrono::seconds(10)) {
    if (ReadFileText(e.CFFile()) != cf) {
      saved = Clock::now() - start;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.join();
  return saved;
}

TEST(CrashSafetyEndToEnd, KilledRenewalsLeaveWholeFilesAndNoTemporaries) {
  const char* fixed = std::getenv("KF_CRASH_SEED");
  const unsigned seed =
      fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "crash safety seed: " << seed << " (KF_CRASH_SEED reproduces it)" << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  // A negative lifetime makes the tokens expired from the start, so a run has to renew them before
  // it can do its work.
  const auto expired = std::chrono::seconds(-60);
  E2E e({.tokenLifetime = expired});
  // A quarter more than the measured time lets kills fall before, during and after the saves: 400
  // ms measured gives delays from 0 to 500 ms.
  auto window = TimeToSave(e) * 5 / 4;
  // Read after the measuring run has ended, so this is what an undisturbed run leaves behind.
  auto settledSettings = Parse(e.SettingsFile());
  ASSERT_TRUE(settledSettings && settledSettings->is_object());
  std::uniform_int_distribution<long long> delay(0,
                                                 std::chrono::duration_cast<std::chrono::microseconds>(window).count());

  int runs = 0, killed = 0, renewed = 0, kept = 0, tempsSeen = 0;
  const auto start = Clock::now();
  while (runs < kMaxRuns && Clock::now() - start < kBudget) {
    ++runs;
    e.SignIn(expired);
    const std::string staleSettings = StaleSettings(*settledSettings);
    WriteFileText(e.SettingsFile(), staleSettings);
    // The old pairs and the issued count are taken after the sign-in and right before the run.
    // Taken earlier, they would describe the previous run's files, and sets issued by the sign-in
    // would count as renewals.
    auto oldIAM = PairIn(e.HostFile(), "IAMToken", "IAMRefreshToken");
    auto oldUAA = PairIn(e.CFFile(), "AccessToken", "RefreshToken");
    ASSERT_TRUE(oldIAM && oldUAA);
    const std::size_t issuedBefore = e.sandbox().Issued().size();

    kf::testing::ProcessOptions options;
    options.killAfter = std::chrono::microseconds(delay(rng));
    auto r = e.Run(kCommand, options);
    // 128 + 9 is the shell's way to report an end by signal 9, SIGKILL. A run that finishes before
    // its delay has another status and is not counted.
    killed += r.status == 128 + 9;
    const std::string where =
        "run " + std::to_string(runs) + " killed after " + std::to_string(options.killAfter->count()) + " us";

    auto issued = e.sandbox().Issued();
    auto iam = PairIn(e.HostFile(), "IAMToken", "IAMRefreshToken");
    auto uaa = PairIn(e.CFFile(), "AccessToken", "RefreshToken");
    ASSERT_TRUE(iam) << where << ": host file damaged:\n" << ReadFileText(e.HostFile());
    ASSERT_TRUE(uaa) << where << ": CF file damaged:\n" << ReadFileText(e.CFFile());
    // -2 stands for the old pair still in place, -1 for a pair that matches nothing, and 0 or more
    // is the index of the issued set. With 12 sets issued before the run, its first renewal has
    // index 12.
    int iamSet = *iam == *oldIAM ? -2 : IssuedIndex(issued, issuedBefore, *iam, true);
    int uaaSet = *uaa == *oldUAA ? -2 : IssuedIndex(issued, issuedBefore, *uaa, false);
    ASSERT_NE(iamSet, -1) << where << ": host file holds a token pair nobody issued together";
    ASSERT_NE(uaaSet, -1) << where << ": CF file holds a token pair nobody issued together";
    // The host file is saved first: a renewed CF file implies the same renewal in the host file.
    if (uaaSet >= 0) {
      // The reverse is allowed: a kill between the two saves leaves a new host file beside an old
      // CF file, for example 12 and -2, and the run counts as renewed.
      ASSERT_EQ(iamSet, uaaSet) << where;
    }
    (iamSet >= 0 ? renewed : kept) += 1;

    auto settings = Parse(e.SettingsFile());
    ASSERT_TRUE(settings && settings->is_object()) << where << ": settings damaged:\n"
                                                   << ReadFileText(e.SettingsFile());
    const json stale = json::parse(staleSettings);
    // Each value is judged alone: the stale or the settled one passes, even if the keys differ in
    // which they hold, but a third value does not.
    for (auto& [key, value] : settings->items()) {
      bool known = (stale.contains(key) && stale[key] == value) ||
                   (settledSettings->contains(key) && (*settledSettings)[key] == value);
      EXPECT_TRUE(known) << where << ": setting " << key << " = " << value.dump();
    }
    // Only counted for the summary, because a killed run may leave its temporary file behind.
    tempsSeen += static_cast<int>(TempFilesBelow(e.home()).size());
  }
  std::cout << runs << " runs: " << killed << " killed, " << renewed << " ended renewed, " << kept
            << " with the old tokens; " << tempsSeen << " temporary files seen after kills" << std::endl;
  // These two keep the test from passing without proof: if all kills came too late or all too
  // early, the checks in the loop would have seen no interrupted save.
  EXPECT_GT(killed, 0) << "no run was interrupted";
  EXPECT_GT(renewed, 0) << "no run got as far as saving the renewal";

  // Expired tokens make this last, unkilled run save again, and a save is what clears the files
  // that dead writers left.
  e.SignIn(expired);
  auto clean = e.Run(kCommand);
  ASSERT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(TempFilesBelow(e.home()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kf::configuration
