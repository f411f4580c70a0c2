/*
 * Fixes the line that a user evaluates to set KUBECONFIG, for POSIX shells, for cmd.exe and for a
 * POSIX shell on Windows. Paths go through CleanPath or PrintablePath first and then into one of
 * the two line builders; KubeconfigLine does both steps and picks the form for the running system.
 * The builders take plain text, so the Windows forms are tested on every system.
 */
#include "plugin/commands/kubeconfig_line.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace kf::plugin::commands {
namespace {

TEST(KubeconfigLine, CleansPathsLexically) {
  struct Case {
    const char* in;
    char sep;
    const char* want;
  };
  // Empty and "." elements drop out and ".." removes the element before it. In "a/../../b" the
  // second ".." has nothing left to remove and stays, while above a root it vanishes. With a
  // backslash as separator, both kinds of slash split the path.
  const Case cases[] = {
      {"/home/me/.cirrane/plugins/kubeforge/clusters/c1/kube-config-c1.yml", '/',
       "/home/me/.cirrane/plugins/kubeforge/clusters/c1/kube-config-c1.yml"},
      {"/a//b/./c/../d", '/', "/a/b/d"},
      {"a/../../b", '/', "../b"},
      {"/../x", '/', "/x"},
      {"C:\\Users\\me/.cirrane/plugins\\kubeforge/clusters/c", '\\',
       "C:\\Users\\me\\.cirrane\\plugins\\kubeforge\\clusters\\c"},
      {"C:/a/./b/../c", '\\', "C:\\a\\c"},
      {"", '/', "."},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in, c.sep), c.want) << c.in;
}

TEST(KubeconfigLine, PathsWithBlanksAreQuotedInEveryForm) {
  EXPECT_EQ(PosixKubeconfigLine(PrintablePath("/home/my user/cfg.yml", '/')),
            "export KUBECONFIG=\"/home/my user/cfg.yml\"");
  EXPECT_EQ(WindowsKubeconfigLine(PrintablePath("C:/Users/my user/cfg.yml", '\\'), false),
            "SET \"KUBECONFIG=C:\\Users\\my user\\cfg.yml\"");
  // cmd.exe would keep quotes around the value, and run what follows an unquoted "&"
  EXPECT_EQ(WindowsKubeconfigLine("C:\\R&D (x)\\cfg.yml", false), "SET \"KUBECONFIG=C:\\R&D (x)\\cfg.yml\"");
  // The slash stands before the opening quote; a shell joins the two parts to /C/Users/my
  // user/cfg.yml.
  EXPECT_EQ(WindowsKubeconfigLine(PrintablePath("C:/Users/my user/cfg.yml", '\\'), true),
            "export KUBECONFIG=/\"C/Users/my user/cfg.yml\"");
}

TEST(KubeconfigLine, WindowsShellFormRemovesOnlyTheFirstColon) {
  EXPECT_EQ(WindowsKubeconfigLine("C:\\Users\\me\\cfg\\kube-config-c.yml", true),
            "export KUBECONFIG=/C/Users/me/cfg/kube-config-c.yml");
  // The colon after the drive letter goes; the one in "a:b" belongs to a name and stays.
  EXPECT_EQ(WindowsKubeconfigLine("C:\\a:b\\c.yml", true), "export KUBECONFIG=/C/a:b/c.yml");
  EXPECT_EQ(WindowsKubeconfigLine("C:\\a\\c.yml", false), "SET KUBECONFIG=C:\\a\\c.yml");
}

#ifndef _WIN32
TEST(KubeconfigLine, ThisSystemUsesThePosixForm) {
  EXPECT_EQ(KubeconfigLine("/tmp/x/./c1/../c1/kube.yml"), "export KUBECONFIG=/tmp/x/c1/kube.yml");
  EXPECT_FALSE(OperatingSystemName().empty());
}
#else
// SHELL unset means cmd.exe and a set SHELL means a POSIX shell. Each case has its own block, so
// the two settings don't overlap.
TEST(KubeconfigLine, WindowsPicksTheFormBySHELL) {
  {
    kf::testing::ScopedEnv shell("SHELL", std::nullopt);
    EXPECT_EQ(KubeconfigLine("C:/Users/me/./c1/../c1/kube.yml"), "SET KUBECONFIG=C:\\Users\\me\\c1\\kube.yml");
  }
  {
    kf::testing::ScopedEnv shell("SHELL", "/usr/bin/bash");
    EXPECT_EQ(KubeconfigLine("C:\\Users\\me\\c1\\kube.yml"), "export KUBECONFIG=/C/Users/me/c1/kube.yml");
  }
  EXPECT_EQ(OperatingSystemName(), "windows");
}
#endif

}  // namespace
}  // namespace kf::plugin::commands
