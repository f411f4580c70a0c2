// The plugin settings file through the real executable: a run that has nothing
// to change must not rewrite it (nor the host files); a real change still goes
// through the safe save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/e2e.h"

namespace kf::sdk {
namespace {

namespace fs = std::filesystem;
using kf::testing::E2E;
using kf::testing::ReadFileText;
using kf::testing::WriteFileText;

// Identifies one written state of a file: replacing it by rename changes the inode, while writing
// in place keeps the inode and moves the modification time.
struct Stamp {
  ino_t inode = 0;
  long long mtimeNs = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Lists the leftovers of a save by the mark in their names; subdirectories are not searched.
std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".kf-tmp-") != std::string::npos) out.push_back(e.path().string());
  }
  return out;
}

TEST(PluginSettingsEndToEnd, RunWithNothingToChangeLeavesTheFilesUntouched) {
  E2E e;
  ASSERT_EQ(e.Run({"clusters", "-s"}).status, 0);  // the first run stores the endpoints
  const std::string files[] = {e.SettingsFile(), e.HostFile(), e.CFFile()};
  std::vector<Stamp> before;
  for (const auto& f : files) before.push_back(StampOf(f));

  auto second = e.Run({"clusters", "-s"});
  ASSERT_EQ(second.status, 0) << second.out;
  // Both fields must match, so even a rewrite with identical content would be noticed.
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(StampOf(files[i]) == before[i]) << files[i] << " was rewritten";
  }
}

TEST(PluginSettingsEndToEnd, RealChangeIsSavedThroughANewFile) {
  E2E e;
  ASSERT_EQ(e.Run({"clusters", "-s"}).status, 0);
  auto settings = nlohmann::json::parse(ReadFileText(e.SettingsFile()));
  const std::string endpoint = settings.at("api-cir-endpoint");
  // A value that differs from what the run stores gives it a real reason to save.
  settings["api-cir-endpoint"] = "https://api.elsewhere.orvex.example";
  WriteFileText(e.SettingsFile(), settings.dump(2));
  // Taken after the edit above, so a new inode can only come from the run itself.
  Stamp before = StampOf(e.SettingsFile());

  auto r = e.Run({"clusters", "-s"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto after = nlohmann::json::parse(ReadFileText(e.SettingsFile()));
  EXPECT_EQ(after.at("api-cir-endpoint"), endpoint);
  // A replacement file exists beside the old one until the rename, so the two cannot share an
  // inode.
  EXPECT_NE(StampOf(e.SettingsFile()).inode, before.inode) << "replaced by rename, not rewritten in place";
  EXPECT_EQ(kf::testing::ModeOf(e.SettingsFile()), 0600u);
  EXPECT_EQ(TempFilesIn(e.PluginDir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kf::sdk
