// The lock's one promise that needs a second process: a holder that dies, even
// by SIGKILL, takes its lock with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "sdk/configuration/file_lock.h"
#include "support/temp_home.h"

namespace kf::configuration {
namespace {

using namespace std::chrono_literals;

TEST(FileLock, AHolderKilledWhileHoldingDoesNotBlockTheNext) {
  kf::testing::TempDir dir;
  const std::string path = dir / ".config.json.kf-lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock(path);
    auto held = lock.Acquire(0ms);
    char c = held ? '1' : '0';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, '1') << "the child could not take the lock";

  FileLock mine(path);
  EXPECT_FALSE(mine.Acquire(0ms)) << "the child holds the lock";
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  auto after = mine.Acquire(0ms);
  EXPECT_TRUE(after) << "a killed holder's lock outlived it: " << after.error().message;
}

}  // namespace
}  // namespace kf::configuration
