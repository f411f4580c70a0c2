/*
 * Exercises the low-level way a file is replaced: new content goes to a hidden temporary file
 * beside the target and is then renamed over it. The temporary name carries the writer's process
 * id, which TempFilePrefix puts in, TempFileWriter reads back and RemoveStaleTempFiles uses to
 * spare the files of other processes still running. ReplaceFile joins these steps, but does
 * nothing if the content is already the same. Failures come back as a Status or Result whose
 * message names the path.
 */
#include "sdk/configuration/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/temp_home.h"

namespace kf::configuration {
namespace {

namespace fs = std::filesystem;
using kf::testing::ReadFileText;
using kf::testing::TempDir;
using kf::testing::WriteFileText;

// Far above any pid_max: no such process.
constexpr long kGone = 0x7ffffff0;

// A directory is listed in no fixed order, so the names are sorted to be comparable with a written
// list. Names with a leading dot come first.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TempFiles, NamesAreHiddenAndCarryTheWriter) {
  const std::string self = std::to_string(::getpid());
  EXPECT_EQ(TempFilePrefix("/a/b/config.json"), "/a/b/.config.json.kf-tmp-" + self + "-");
  struct Case {
    std::string name;
    std::optional<long> writer;
  };
  // A writer is recognised only in a dot, the target's name, the marker, a positive number and a
  // dash. What follows the dash may be empty. In "kf-tmp--3-x" the number would be -3, which is
  // refused, and a temporary file of other.json does not belong to config.json.
  const Case cases[] = {
      {".config.json.kf-tmp-42-Ab3dEf", 42},      {".config.json.kf-tmp-42-", 42},
      {".config.json.kf-tmp-42", std::nullopt},  // no suffix: not one we make
      {".config.json.kf-tmp--3-x", std::nullopt}, {".config.json.kf-tmp-x-1", std::nullopt},
      {".config.json.tmp-Ab3dEf", std::nullopt},  {"config.json.kf-tmp-42-x", std::nullopt},
      {".other.json.kf-tmp-42-x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TempFileWriter(c.name, "config.json"), c.writer) << c.name;
}

TEST(TempFiles, OnlyThoseOfWritersThatNoLongerRunAreRemoved) {
  TempDir dir;
  // The parent process serves as a foreign writer that is sure to be running.
  const std::string gone = std::to_string(kGone), parent = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  // Of these, a1 goes because its writer is gone, and b2 goes although its writer, this very
  // process, is running. The parent's c3 stays, d4 belongs to another target, and e5 lacks the
  // marker.
  const std::vector<std::string> names = {".config.json.kf-tmp-" + gone + "-a1",
                                          ".config.json.kf-tmp-" + self + "-b2",
                                          ".config.json.kf-tmp-" + parent + "-c3",
                                          ".other.json.kf-tmp-" + gone + "-d4",
                                          ".config.json.tmp-e5",
                                          "config.json"};
  for (const auto& name : names) {
    WriteFileText(dir / name, "x");
  }
  // A folder with a stale name is removed as well, together with what is in it.
  fs::create_directory(dir / (".config.json.kf-tmp-" + gone + "-dir"));
  WriteFileText(dir / (".config.json.kf-tmp-" + gone + "-dir/inner"), "x");

  RemoveStaleTempFiles(dir / "config.json");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".config.json.kf-tmp-" + parent + "-c3", ".config.json.tmp-e5",
                                                         ".other.json.kf-tmp-" + gone + "-d4", "config.json"}));
}

TEST(FileErrors, OnlyRefusedAccessIsOfKindPermission) {
  // The persistor keeps a file it may not read and rewrites one that is missing or damaged.
  struct Case {
    int err;
    Error::Kind kind;
  };
  const Case cases[] = {{EACCES, Error::Kind::kPermission},
                        {EPERM, Error::Kind::kPermission},
                        {ENOENT, Error::Kind::kNone},
                        {EIO, Error::Kind::kNone}};
  for (const auto& c : cases) {
    Status st = ErrnoFailure("open", "/a/config.json", c.err);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.kind(), c.kind) << st.error().message;
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // system's own error text after it is left open, as it differs between platforms.
    EXPECT_EQ(st.error().message.rfind("open /a/config.json: ", 0), 0u) << st.error().message;
  }
}

TEST(ReadWholeFile, AMissingFileIsAnErrorNamingIt) {
  auto r = ReadWholeFile("/nonexistent/dir/f.yml");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("/nonexistent/dir/f.yml"), std::string::npos);
}

TEST(ReplaceFile, UnchangedContentLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir / "config.json";
  ASSERT_TRUE(ReplaceFile(path, "{\n  \"a\": \"1\"\n}", 0600));
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // a temporary file of a killed writer would be cleared by a real save
  WriteFileText(dir / (".config.json.kf-tmp-" + std::to_string(kGone) + "-x"), "half");

  ASSERT_TRUE(ReplaceFile(path, "{\n  \"a\": \"1\"\n}", 0600));
  struct stat same {};
  ASSERT_EQ(::stat(path.c_str(), &same), 0);
  // Both signs are needed: a rename would bring a new inode, while writing in place would keep the
  // inode but move the modification time.
  EXPECT_EQ(same.st_ino, before.st_ino);
  EXPECT_EQ(same.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  std::string renamedFrom;
  // Notes the temporary name and then does the real rename, so the save runs to its end.
  auto rename = [&](const std::string& from, const std::string& to) {
    renamedFrom = from;
    return SystemRename(from, to);
  };
  ASSERT_TRUE(ReplaceFile(path, "{\n  \"a\": \"2\"\n}", 0600, rename));
  struct stat changed {};
  ASSERT_EQ(::stat(path.c_str(), &changed), 0);
  // The old file still exists while the new one is written, so the two cannot share an inode
  // number.
  EXPECT_NE(changed.st_ino, before.st_ino) << "a change goes through a new file renamed into place";
  EXPECT_EQ(
      fs::path(renamedFrom).filename().string().rfind(".config.json.kf-tmp-" + std::to_string(::getpid()) + "-", 0), 0u)
      << renamedFrom;
  EXPECT_EQ(ReadFileText(path), "{\n  \"a\": \"2\"\n}");
  // One name left shows two things: this save's own temporary file was renamed away, and the
  // planted one of the dead writer was cleared.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"config.json"});
}

}  // namespace
}  // namespace kf::configuration
