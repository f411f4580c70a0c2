/*
 * Checks the lock that keeps runs apart, with two FileLock objects on one path as rivals. Acquire
 * waits at most the given time and returns a result that carries the hold; the lock stays taken as
 * long as a hold lives, so the tests free it by leaving a scope, assigning over the hold or
 * resetting it. A failure of kind kBusy means that somebody else has the lock, any other kind that
 * waiting would not help.
 */
#include "sdk/configuration/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "sdk/common/utf16.h"
#include "support/temp_home.h"

namespace kf::configuration {
namespace {

using namespace std::chrono_literals;
using kf::testing::TempDir;

// Compared as paths: Windows joins the name with its own separator.
TEST(LockFilePath, IsAHiddenNameBesideTheFile) {
  EXPECT_EQ(PathFromUtf8(LockFilePath("/h/.cirrane/config.json")), PathFromUtf8("/h/.cirrane/.config.json.kf-lock"));
  EXPECT_EQ(LockFilePath("config.json"), ".config.json.kf-lock");
}

// Two lock objects stand for two runs: the system lock is per open file, so this
// needs no second process.
TEST(FileLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
  TempDir dir;
  FileLock first(dir / ".f.kf-lock"), second(dir / ".f.kf-lock");
  {
    auto held = first.Acquire(0ms);
    ASSERT_TRUE(held) << held.error().message;
    auto refused = second.Acquire(30ms);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), Error::Kind::kBusy);
  }
  auto now = second.Acquire(0ms);
  EXPECT_TRUE(now) << "the first hold ended, yet the lock is still held: " << now.error().message;
}

TEST(FileLock, NestedHoldsKeepTheLockUntilTheLastEnds) {
  TempDir dir;
  FileLock mine(dir / ".f.kf-lock"), other(dir / ".f.kf-lock");
  auto outer = mine.Acquire(0ms);
  ASSERT_TRUE(outer);
  {
    auto inner = mine.Acquire(0ms);
    ASSERT_TRUE(inner) << "a nested hold of the same lock must not wait for itself";
  }
  EXPECT_FALSE(other.Acquire(0ms)) << "the inner hold's end dropped the outer hold's lock";
  *outer = FileLock::Hold();  // moved-over: the last hold ends
  EXPECT_TRUE(other.Acquire(0ms));
}

TEST(FileLock, AWaiterGetsTheLockOnceItIsFreed) {
  TempDir dir;
  FileLock first(dir / ".f.kf-lock"), second(dir / ".f.kf-lock");
  // The optional lets the other thread end the hold at a chosen moment. This thread does not touch
  // it again once the releaser has started.
  auto held = std::make_optional(first.Acquire(0ms));
  ASSERT_TRUE(*held);
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    held.reset();
  });
  // The limit is far above the 50 ms hold, so a slow machine does not fail the test.
  auto waited = second.Acquire(5s);
  releaser.join();
  EXPECT_TRUE(waited) << waited.error().message;
}

TEST(FileLock, NoLockFileMeansGoingOnWithoutTheLock) {
  TempDir dir;
  FileLock nowhere(dir / "missing-folder/.f.kf-lock");
  auto r = nowhere.Acquire(1s);
  ASSERT_FALSE(r);
  EXPECT_NE(r.kind(), Error::Kind::kBusy) << "a lock file that cannot be made is no reason to wait";
}

}  // namespace
}  // namespace kf::configuration
