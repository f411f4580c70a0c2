/*
 * Checks that saving a record replaces its file whole or leaves the old one as it was, and that
 * loading writes a file that is missing. DiskPersistor accepts a rename function of the caller's
 * choice, and the tests use one that returns an errno to break a save at its last step. The last
 * test sends the same failure through the core configuration, which keeps two files and reports
 * errors to a callback.
 */
#include "sdk/configuration/persistor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "sdk/configuration/config_repository.h"
#include "support/temp_home.h"

namespace kf::configuration {
namespace {

using kf::testing::ReadFileText;
using kf::testing::TempDir;
using kf::testing::WriteFileText;

// The record's bytes are its value, so a file can be compared with it directly. Unmarshal takes
// any bytes, so a failed load can only come from the file.
struct Text : DataInterface {
  std::string value;
  Result<std::string> Marshal() override { return value; }
  Status Unmarshal(std::string_view bytes) override {
    value = bytes;
    return Status::Ok();
  }
};

// Entries other than the lock files our runs keep beside the files.
std::size_t EntriesIn(const std::string& dir) {
  std::size_t n = 0;
  // Looks at one level only and counts folders as entries too.
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += !e.path().string().ends_with(".kf-lock");
  return n;
}

TEST(DiskPersistor, InterruptedSaveKeepsOldFileAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir / "config.json";
  WriteFileText(path, "old content");
  std::string renamedFrom;
  // Returns an error without renaming: the temporary file is written, but the target is never
  // replaced.
  DiskPersistor p(path, [&](const std::string& from, const std::string&) {
    renamedFrom = from;
    return EIO;
  });
  Text t;
  t.value = "new content";
  Status st = p.Save(t);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().message.find("rename"), std::string::npos) << st.error().message;
  EXPECT_EQ(ReadFileText(path), "old content");
  // Shows that the rename was reached. With an empty name the next check would pass without
  // proving that a temporary file was removed.
  EXPECT_FALSE(renamedFrom.empty());
  EXPECT_FALSE(std::filesystem::exists(renamedFrom));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(DiskPersistor, SaveReplacesContentWith0600) {
  TempDir dir;
  std::string path = dir / "config.json";
  WriteFileText(path, "a much longer old content than the new one");
  // Starts from another mode, so that 0600 afterwards must come from the save and was not taken
  // over from the old file.
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  DiskPersistor p(path);
  Text t;
  t.value = "short";
  ASSERT_TRUE(p.Save(t).ok());
  EXPECT_EQ(ReadFileText(path), "short");
#ifndef _WIN32  // Windows has no mode bits
  EXPECT_EQ(kf::testing::ModeOf(path), 0600u);
#endif
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(DiskPersistor, SaveDoesNotCreateTheDirectory) {
  TempDir dir;
  DiskPersistor p(dir / "missing/config.json");
  Text t;
  // Save leaves a missing folder missing, unlike Load, which creates the folders on the way in the
  // next test.
  EXPECT_FALSE(p.Save(t).ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(DiskPersistor, ExistsAndLoad) {
  TempDir dir;
  DiskPersistor p(dir / "a/b/config.json");
  EXPECT_FALSE(p.Exists());
  Text t;
  t.value = "defaults";
  ASSERT_TRUE(p.Load(t).ok());  // a missing file is written from the record
  EXPECT_TRUE(p.Exists());
  EXPECT_EQ(ReadFileText(dir / "a/b/config.json"), "defaults");
#ifndef _WIN32  // Windows has no mode bits
  EXPECT_EQ(kf::testing::ModeOf(dir / "a"), 0700u);
#endif
  // A fresh, empty record: its value afterwards can only have come from the file.
  Text u;
  ASSERT_TRUE(p.Load(u).ok());
  EXPECT_EQ(u.value, "defaults");
}

TEST(DiskPersistor, HostFileSurvivesAnInterruptedSave) {
  TempDir dir;
  std::string cf = dir / ".cf/config.json", cir = dir / "config.json";
  WriteFileText(cir, R"({"Locale":"en_US","IAMToken":"Bearer keep"})");
  std::vector<std::string> errors;
  auto cfg = NewCoreConfigFromPersistor(
      std::make_unique<DiskPersistor>(cf),
      std::make_unique<DiskPersistor>(cir, [](const std::string&, const std::string&) { return ENOSPC; }),
      [&](const std::string& m) { errors.push_back(m); });
  // The setter saves at once and the failure goes to the callback, exactly one time.
  cfg->SetIAMToken("Bearer new");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(ReadFileText(cir), R"({"Locale":"en_US","IAMToken":"Bearer keep"})");
  // The count of 1 also shows that no .cf folder appeared: the change concerned only the host
  // file.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace kf::configuration
