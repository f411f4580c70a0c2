/*
 * Checks where configuration, plugin and temporary folders are placed and how the home folder is
 * found. CIRRANE_HOME is asked first and the user's home serves when it is empty or unset; the
 * other paths hang below the folder this gives. The tests set the environment through scoped
 * objects, while the home rules for each platform take a lookup function, so both can be checked
 * on any system.
 */
#include "sdk/configuration/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "sdk/configuration/home.h"
#include "support/temp_home.h"

namespace kf::configuration {
namespace {

using kf::testing::NativePath;
using kf::testing::ScopedEnv;
using kf::testing::ScopedHome;
using kf::testing::TempDir;

TEST(ConfigDir, CirraneHomeWinsOverHome) {
  // Two different folders, so a path built from HOME by mistake would not match.
  TempDir home, cirrane;
  ScopedEnv h("HOME", home.path());
  ScopedEnv c("CIRRANE_HOME", cirrane.path());
  EXPECT_EQ(ConfigFilePath(), NativePath(cirrane.path() + "/.cirrane/config.json"));
  EXPECT_EQ(CFConfigFilePath(), NativePath(cirrane.path() + "/.cirrane/.cf/config.json"));
  EXPECT_EQ(PluginDir("kubeforge"), NativePath(cirrane.path() + "/.cirrane/plugins/kubeforge"));
}

TEST(ConfigDir, EmptyCirraneHomeFallsBackToHome) {
  TempDir home;
  ScopedHome h(home.path());
  // An empty value and an absent one must give the same result.
  for (std::optional<std::string> value : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ScopedEnv c("CIRRANE_HOME", value);
    EXPECT_EQ(ConfigDir(), NativePath(home.path() + "/.cirrane"));
    EXPECT_EQ(CFConfigDir(), NativePath(home.path() + "/.cirrane/.cf"));
  }
}

TEST(ConfigDir, TrailingSeparatorInCirraneHomeIsTidied) {
  ScopedEnv c("CIRRANE_HOME", "/srv/cfg/");
  EXPECT_EQ(ConfigDir(), NativePath("/srv/cfg/.cirrane"));
}

TEST(CirraneTmpDir, CreatesMissingParentsWith0755) {
  TempDir root;
  // Neither deep nor er exists yet, so the call has to create the whole chain.
  ScopedEnv c("CIRRANE_HOME", root / "deep/er");
  std::string tmp = cirraneTmpDir();
  EXPECT_EQ(tmp, NativePath(root.path() + "/deep/er/.cirrane/tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp));
#ifndef _WIN32  // Windows has no mode bits; the folder inherits its parent's access list
  EXPECT_EQ(kf::testing::ModeOf(tmp), 0755u);
#endif
  EXPECT_EQ(cirraneTmpDir(), tmp) << "a second call finds the directory in place";
}

// The base is a regular file, so no folder can be made below it. The path is still returned, and a
// caller learns of the trouble only when it uses the folder.
TEST(CirraneTmpDir, FailureToCreateIsIgnored) {
  TempDir root;
  kf::testing::WriteFileText(root / "file", "x");
  ScopedEnv c("CIRRANE_HOME", root / "file");
  EXPECT_EQ(cirraneTmpDir(), NativePath(root.path() + "/file/.cirrane/tmp"));
}

TEST(HomeDir, WindowsRule) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string want;
  };
  // Drive and path are joined and win over USERPROFILE: C: and \Users\ann give C:\Users\ann.
  // USERPROFILE counts only when the joined text is empty, so a path without a drive is still
  // taken as it is. With nothing set the answer is empty.
  const Case cases[] = {
      {{{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\ann"}, {"USERPROFILE", "D:\\profiles\\ann"}}, "C:\\Users\\ann"},
      {{{"USERPROFILE", "D:\\profiles\\ann"}}, "D:\\profiles\\ann"},
      {{{"HOMEDRIVE", ""}, {"HOMEPATH", ""}, {"USERPROFILE", "E:\\u"}}, "E:\\u"},
      {{{"HOMEPATH", "\\only\\path"}}, "\\only\\path"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EnvLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(WindowsHomeDir(lookup), c.want);
  }
}

TEST(HomeDir, PosixRuleUsesHome) {
  TempDir home;
  ScopedHome h(home.path());
  EXPECT_EQ(UserHomeDir(), NativePath(home.path()));
  // Without HOME the result is an empty string, not an error.
  EnvLookup none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(PosixHomeDir(none), "");
}

}  // namespace
}  // namespace kf::configuration
