/*
 * Checks how a source text becomes a trace printer and how printed values become lines. TraceTest
 * hands the logger a descriptor opened on a file in a private directory, so that what would reach
 * standard error can be read back through Stderr(). Cases that expect text in a trace file close
 * the logger before reading it. The link rule is covered twice: as a table over MayFollowLink that
 * runs for any user, and with real links that need root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/trace/destination.h"
#include "sdk/trace/trace.h"

namespace fs = std::filesystem;
using kf::FmtArg;
using kf::trace::NewFileLogger;
using kf::trace::NewLogger;

namespace {

// A missing file and an empty one both give "", so a test that must tell them apart also asks
// fs::exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A temporary directory, and a file in it standing in for standard error.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart; a folder left by an earlier process
    // with the same id is removed first.
    dir_ = fs::temp_directory_path() / ("kf-trace-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    errPath_ = dir_ / "stderr.txt";
    errFd_ = ::open(errPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFd_, 0);
  }
  void TearDown() override {
    ::close(errFd_);
    fs::remove_all(dir_);
  }
  // Reads through the path and not through errFd_, so the offset of the logger's next write stays
  // where it was.
  std::string Stderr() const { return ReadFile(errPath_); }

  fs::path dir_, errPath_;
  int errFd_ = -1;
};

TEST_F(TraceTest, SourceTextChoosesTheDestination) {
  struct Case {
    std::string source;
    bool toStderr;  // otherwise a null printer (nothing written anywhere)
  };
  // Each round empties the file and also rewinds the descriptor, because truncating does not move
  // the offset: without the seek, the second "line\n" would land at offset 5, behind five NUL
  // bytes.
  for (const Case& c : {Case{"true", true}, Case{"TRUE", true}, Case{"True", true}, Case{"false", false},
                        Case{"FALSE", false}, Case{"", false}}) {
    ::ftruncate(errFd_, 0);
    ::lseek(errFd_, 0, SEEK_SET);
    auto logger = NewLogger(c.source, errFd_);
    logger->Println({FmtArg("line")});
    EXPECT_EQ(Stderr(), c.toStderr ? "line\n" : "") << "source '" << c.source << "'";
    EXPECT_EQ(logger->CanClose(), c.toStderr) << "source '" << c.source << "'";
    EXPECT_EQ(logger->Active(), c.toStderr) << "source '" << c.source << "'";
  }
}

// The working directory is dir_ only while NewLogger runs. The text printed later still lands in
// dir_, so this also pins that the file is opened at creation and not at the first write.
TEST_F(TraceTest, UntrimmedTrueIsAFilePath) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  auto logger = NewLogger("  true", errFd_);
  fs::current_path(before);
  logger->Println({FmtArg("x")});
  ASSERT_TRUE(logger->Close());
  EXPECT_EQ(ReadFile(dir_ / "  true"), "x\n");
  EXPECT_EQ(Stderr(), "");
}

TEST_F(TraceTest, MixedCasePathIsKeptAsGiven) {
  const fs::path path = dir_ / "Trace.LOG";
  auto logger = NewLogger(path.string(), errFd_);
  logger->Print({FmtArg("a")});
  ASSERT_TRUE(logger->Close());
  EXPECT_EQ(ReadFile(path), "a\n");
}

TEST_F(TraceTest, TwoRunsAppendToTheSameFile) {
  const fs::path path = dir_ / "trace.log";
  {
    auto first = NewFileLogger(path.string(), errFd_);
    first->Printf("run %d", {FmtArg(1)});
    ASSERT_TRUE(first->Close());
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  {
    auto second = NewFileLogger(path.string(), errFd_);
    second->Printf("run %d", {FmtArg(2)});
    ASSERT_TRUE(second->Close());
  }
  EXPECT_EQ(ReadFile(path), "run 1\nrun 2\n");
}

TEST_F(TraceTest, UncreatableFileReportsOnStderrAndTracesThere) {
  // The parent folder does not exist, and the logger must not create it: opening fails with the
  // system's text, a blank line follows, then the trace itself.
  const fs::path path = dir_ / "missing" / "trace.log";
  auto logger = NewLogger(path.string(), errFd_);
  logger->Println({FmtArg("after")});
  const std::string err = Stderr();
  const std::string head = "An error occurred when creating log file '" + path.string() + "':\n";
  ASSERT_EQ(err.rfind(head, 0), 0u) << err;
  EXPECT_NE(err.find("No such file or directory\n\nafter\n"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(path));
  // Closing a standard-error printer leaves the descriptor usable.
  EXPECT_TRUE(logger->Close());
  EXPECT_EQ(::write(errFd_, "z", 1), 1);
}

// The rule itself, for any user: the seam is the uid handed to it.
TEST(ProtectedSymlinks, AreFollowedInSharedFoldersOnlyForTheUserOrTheFolderOwner) {
  using kf::trace::destination::LinkFacts;
  struct Case {
    const char* what;
    LinkFacts facts;  // shared folder, folder owner, link owner, user
    bool follow;
  };
  // In a shared folder the link's owner must equal the user or the folder's owner. {true, 2000,
  // 2000, 1000} is followed because 2000 owns both link and folder; {true, 0, 1001, 0} is refused
  // although the user is root, since 1001 matches neither.
  const Case cases[] = {
      {"a folder that is not shared", {false, 0, 1001, 1000}, true},
      {"the user's own link", {true, 0, 1000, 1000}, true},
      {"a link of the folder's owner", {true, 0, 0, 1000}, true},
      {"a link of the folder's owner, not root", {true, 2000, 2000, 1000}, true},
      {"another user's link", {true, 0, 1001, 1000}, false},
      {"another user's link, root following", {true, 0, 1001, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(kf::trace::destination::MayFollowLink(c.facts), c.follow) << c.what;
}

// A sticky folder open to everyone, as /tmp, with links of two owners (needs root to give a link away).
TEST_F(TraceTest, PlantedLinkInAStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777));
  const fs::path victim = dir_ / "victim.txt";
  { std::ofstream(victim) << "precious\n"; }

  const fs::path planted = shared / "trace.log";
  fs::create_symlink(victim, planted);
  // lchown changes the link itself, where chown would follow it and give away victim.txt. The
  // link's owner then differs from both the folder's owner and the user, who are root here.
  ASSERT_EQ(::lchown(planted.c_str(), 4242, 4242), 0);
  auto logger = NewLogger(planted.string(), errFd_);
  logger->Println({FmtArg("secret trace")});
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(Stderr().rfind("An error occurred when creating log file '" + planted.string() + "':\n", 0), 0u)
      << Stderr();
  EXPECT_NE(Stderr().find("secret trace\n"), std::string::npos) << "the trace goes to standard error";

  const fs::path own = shared / "own.log";
  fs::create_symlink(victim, own);  // ours: root's, also the folder's owner
  auto followed = NewLogger(own.string(), errFd_);
  followed->Println({FmtArg("appended")});
  ASSERT_TRUE(followed->Close());
  EXPECT_EQ(ReadFile(victim), "precious\nappended\n");

  // Paths such as /dev/stderr keep working: /dev is not a shared folder.
  const std::string errBefore = Stderr();
  auto device = NewLogger("/dev/null", errFd_);
  device->Println({FmtArg("discarded")});
  EXPECT_EQ(Stderr(), errBefore);
}

TEST_F(TraceTest, PrintedTextIsNotReusedAsFormat) {
  // Opening fails because the folder "%s%d" is missing; the error must show these characters
  // unchanged and not take them as conversions.
  const fs::path path = dir_ / "%s%d" / "x";  // the path lands in the error text
  auto logger = NewLogger(path.string(), errFd_);
  EXPECT_NE(Stderr().find("'" + path.string() + "'"), std::string::npos) << Stderr();
}

TEST(TraceText, PrintJoinsWithBlanksOnlyBetweenNonTexts) {
  struct Case {
    std::vector<FmtArg> values;
    std::string want;
  };
  // A blank goes between two neighbours only when neither is a text: 1 and true give "1 true",
  // while "x" joins both sides, giving "1 truex2.5". A newline is added unless the result already
  // ends in one, so no values at all give "\n".
  const std::vector<Case> cases = {
      {{FmtArg(1), FmtArg(2)}, "1 2\n"},
      {{FmtArg("a"), FmtArg("b")}, "ab\n"},
      {{FmtArg("a"), FmtArg(1), FmtArg("b")}, "a1b\n"},
      {{FmtArg(1), FmtArg(true), FmtArg("x"), FmtArg(2.5)}, "1 truex2.5\n"},
      {{FmtArg("ends\n")}, "ends\n"},
      {{}, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(kf::trace::PrintText(c.values), c.want);
}

TEST(TraceText, PrintlnSeparatesEveryValue) {
  // The blank is added even after a text that ends in one, hence two before "boom"; the newline is
  // added even after "a\n".
  EXPECT_EQ(kf::trace::PrintlnText({FmtArg("Failing with error: "), FmtArg("boom")}), "Failing with error:  boom\n");
  EXPECT_EQ(kf::trace::PrintlnText({FmtArg("a\n")}), "a\n\n");
  EXPECT_EQ(kf::trace::PrintlnText({FmtArg(1), FmtArg(2)}), "1 2\n");
}

TEST(TraceText, PrintfAddsANewlineOnlyWhenMissing) {
  EXPECT_EQ(kf::trace::PrintfText("x=%d", {FmtArg(3)}), "x=3\n");
  EXPECT_EQ(kf::trace::PrintfText("x\n", {}), "x\n");
}

TEST(NullLogger, AcceptsEverythingAndIsNotClosable) {
  auto logger = NewLogger("");
  // Two conversions without values must be accepted too, as nothing is printed.
  logger->Printf("%s %d", {});
  logger->Print({});
  logger->Println({FmtArg(1)});
  EXPECT_FALSE(logger->CanClose());
}

}  // namespace
