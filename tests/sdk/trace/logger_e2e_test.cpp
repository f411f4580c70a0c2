// CIRRANE_TRACE naming a file in a shared sticky folder such as /tmp: a symbolic
// link that another user planted there is not followed by the real executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/e2e.h"

namespace kf::trace {
namespace {

namespace fs = std::filesystem;
using kf::testing::ReadFileText;

TEST(TraceFileEndToEnd, PlantedLinkInASharedFolderIsRefusedAndTheTraceGoesToStandardError) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  kf::testing::E2E e;
  kf::testing::TempDir dir;
  const std::string shared = dir / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777));
  const std::string victim = dir / "victim";
  kf::testing::WriteFileText(victim, "");
  const std::string planted = shared + "/kf-trace.log";
  fs::create_symlink(victim, planted);
  ASSERT_EQ(::lchown(planted.c_str(), 4242, 4242), 0);

  auto r = e.Run({"clusters", "-s"}, {.env = {{"CIRRANE_TRACE", planted}}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFileText(victim), "");
  EXPECT_EQ(r.err.rfind("An error occurred when creating log file '" + planted + "':\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Performing auto-init"), std::string::npos) << "the trace continues on standard error";

  // A link of the user's own is followed as before.
  const std::string own = shared + "/own-trace.log";
  fs::create_symlink(victim, own);
  auto followed = e.Run({"clusters", "-s"}, {.env = {{"CIRRANE_TRACE", own}}});
  EXPECT_EQ(followed.status, 0) << followed.out;
  EXPECT_NE(ReadFileText(victim).find("Performing auto-init"), std::string::npos);
  EXPECT_EQ(followed.err, "");
}

}  // namespace
}  // namespace kf::trace
