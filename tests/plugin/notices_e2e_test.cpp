// The notices through the real executable: before the command's output, and
// left out by the quiet flags.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace kf::plugin {
namespace {

// Both texts are spelled out with their blank lines because the first plain run is compared with
// them as an exact prefix.
const std::string kSeedMessage = "Kubernetes version 1.5 goes out of support on 2017-10-31. Update your clusters.\n\n";
const std::string kReminder =
    "\nPlugin version 0.1.400 is now available. To update run: cir plugin update kubeforge -r Cirrane\n\n";

// Runs with the notices' own settings, not the fixture's empty message cache.
testing::ProcessResult RunWithNotices(testing::E2E& e, std::vector<std::string> args) {
  testing::ProcessOptions o;
  o.env["user-messages"] = std::nullopt;
  o.env["user-messages-expires-at"] = std::nullopt;
  return e.Run(args, o);
}

// Counts over all requests the sandbox has recorded, so the numbers in the test are running
// totals: 0 after the quiet runs, 1 after the first plain run and still 1 after the second.
int VersionLookups(testing::E2E& e) {
  int n = 0;
  for (const auto& r : e.sandbox().Requests()) n += r.path == "/cir/list/kubeforge";
  return n;
}

TEST(NoticesEndToEnd, ComeBeforeTheCommandOutputOnceAndAreSkippedWhenQuiet) {
  testing::E2E e;
  e.sandbox().SetPluginVersions(R"([{"version":"0.1.400","updated":"2026-02-05T10:00:00Z"}])");

  // The quiet runs come first on purpose. They must neither look up a version nor mark a notice as
  // printed, or the first plain run below would not show both. Each flag is tried with one dash
  // and with two.
  for (const char* quiet : {"-s", "--export", "--s", "-export"}) {
    auto r = RunWithNotices(e, {"locations", quiet});
    EXPECT_EQ(r.out.find("Plugin version"), std::string::npos) << quiet << "\n" << r.out;
    EXPECT_EQ(r.out.find("Kubernetes version 1.5"), std::string::npos) << quiet << "\n" << r.out;
  }
  EXPECT_EQ(VersionLookups(e), 0);

  auto first = RunWithNotices(e, {"locations"});
  // A prefix test: the message comes first, then the reminder, with nothing before them.
  EXPECT_EQ(first.out.rfind(kSeedMessage + kReminder, 0), 0u) << first.out;
  EXPECT_GT(first.out.size(), (kSeedMessage + kReminder).size()) << "the command's own output follows";
  EXPECT_EQ(VersionLookups(e), 1);

  // Same home as the first run, which has just recorded both notices as printed, so their periods
  // are still running.
  auto second = RunWithNotices(e, {"locations"});
  EXPECT_EQ(second.out.find("Plugin version"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("Kubernetes version 1.5"), std::string::npos) << second.out;
  EXPECT_EQ(VersionLookups(e), 1) << "the cached latest version is used";
}

}  // namespace
}  // namespace kf::plugin
