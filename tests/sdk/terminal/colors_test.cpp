/*
 * Checks the colour switch at three depths: the decision function fed with plain arguments, the
 * text helpers with the switch set by hand, and a real UI in a forked child whose standard output
 * is a file or a pseudo-terminal. The switch is shared by the whole process, so the tests that set
 * it use a fixture that puts it back. ChildOutput changes the environment and standard output
 * inside the child, then hands the captured bytes to the parent for comparison.
 */
#include "sdk/terminal/colors.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "sdk/terminal/forked_child.h"
#include "sdk/terminal/ui.h"

namespace kf::terminal {
namespace {

using testing::Pty;
using testing::ReadAll;
using testing::Spawn;
using testing::WaitExitStatus;

// Turning colours off after the test keeps escape sequences out of later tests that compare plain
// text, even when an assertion ended the test early.
class ColorsOnOff : public ::testing::Test {
 protected:
  void TearDown() override { SetColorSupport(false); }
};

TEST(ColorDecision, FollowsCirraneColorExactlyOtherwiseTheTerminal) {
  struct Case {
    const char* env;
    bool terminal;
    bool want;
  };
  // An exact lower-case "true" or "false" overrides the terminal. Near misses such as "TRUE", "1"
  // and " true" count as no setting: "TRUE" gives false on a file and true on a terminal, so the
  // terminal decided.
  const Case cases[] = {
      {nullptr, true, true},  {nullptr, false, false}, {"false", true, false}, {"true", false, true},
      {"TRUE", false, false}, {"TRUE", true, true},    {"1", false, false},    {"1", true, true},
      {"", true, true},       {"False", false, false}, {"False", true, true},  {" true", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorsEnabledFor({c.env, nullptr}, c.terminal), c.want)
        << "CIRRANE_COLOR=" << (c.env ? c.env : "(unset)") << " terminal=" << c.terminal;
  }
}

TEST(ColorDecision, NonEmptyNoColorTurnsColoursOffUnlessCirraneColorIsTrue) {
  struct Case {
    const char* cirraneColor;
    const char* noColor;
    bool terminal;
    bool want;
  };
  // CIRRANE_COLOR "true" is the stronger setting. After it, any non-empty NO_COLOR turns colours
  // off, "0" included, while an empty one counts as unset.
  const Case cases[] = {
      {nullptr, "1", true, false}, {nullptr, "", true, true}, {nullptr, "0", true, false},
      {"true", "1", false, true},  {"true", "1", true, true}, {"false", "1", true, false},
      {"TRUE", "1", true, false},  {"", "yes", true, false},  {nullptr, nullptr, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorsEnabledFor({c.cirraneColor, c.noColor}, c.terminal), c.want)
        << "CIRRANE_COLOR=" << (c.cirraneColor ? c.cirraneColor : "(unset)")
        << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)") << " terminal=" << c.terminal;
  }
}

TEST_F(ColorsOnOff, ColorizeBoldWrapsInBoldColourOnlyWhenOn) {
  SetColorSupport(true);
  EXPECT_EQ(ColorizeBold("FAILED", 31), "\x1b[1;31mFAILED\x1b[0m");
  // The text is not a format, so its %s must come out untouched.
  EXPECT_EQ(ColorizeBold("100%s", 7), "\x1b[1;7m100%s\x1b[0m");
  SetColorSupport(false);
  EXPECT_EQ(ColorizeBold("FAILED", 31), "FAILED");
}

TEST_F(ColorsOnOff, NamedColoursUseTheirCodes) {
  SetColorSupport(true);
  struct Case {
    std::string (*fn)(std::string_view);
    int code;
  };
  const Case cases[] = {{HeaderColor, 39},  {CommandColor, 33},    {AdvisoryColor, 33}, {FailureColor, 31},
                        {SuccessColor, 32}, {EntityNameColor, 36}, {PromptColor, 36},   {TableContentHeaderColor, 36},
                        {WarningColor, 35}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.fn("t"), "\x1b[1;" + std::to_string(c.code) + "mt\x1b[0m") << "code " << c.code;
  }
}

TEST_F(ColorsOnOff, DecolorizeUndoesColorizeBold) {
  SetColorSupport(true);
  // Each text is tried with and without colour, because Decolorize must also leave plain text,
  // including multi-byte characters, as it is.
  for (const char* text : {"", "abc", "a b\tc", "‘dedicated’", "50%"}) {
    EXPECT_EQ(Decolorize(ColorizeBold(text, 36)), text);
    EXPECT_EQ(Decolorize(text), text);
  }
}

TEST(Decolorize, RemovesOnlyShortSgrLikeSequences) {
  struct Case {
    std::string in;
    std::string want;
  };
  // A removable sequence is ESC and "[", at most two numbers of one or two digits joined by ";",
  // then one of the endings "m", "K" or "|". A semicolon needs a number after it, so "ESC[1;m"
  // stays. In the last case the first ESC starts no sequence and is kept, and the scan still finds
  // the one behind it.
  const Case cases[] = {
      {"\x1b[m", ""},
      {"a\x1b[0Kb", "ab"},
      {"\x1b[12;34|x", "x"},
      {"\x1b[1;2mx\x1b[0m", "x"},
      {"\x1b[123m", "\x1b[123m"},      // three digits
      {"\x1b[1;2;3m", "\x1b[1;2;3m"},  // three numbers
      {"\x1b[1;123m", "\x1b[1;123m"},
      {"\x1b[1;m", "\x1b[1;m"},
      {"\x1b[1x", "\x1b[1x"},  // other final character
      {"\x1b]1m", "\x1b]1m"},
      {"\x1b[", "\x1b["},
      {"\x1b", "\x1b"},
      {"\x1b\x1b[1m", "\x1b"},
  };
  // PrintToString escapes the control bytes, so a failure message shows them instead of colouring
  // the terminal.
  for (const auto& c : cases) EXPECT_EQ(Decolorize(c.in), c.want) << ::testing::PrintToString(c.in);
}

// Output of a child that decides colours from CIRRANE_COLOR, NO_COLOR and its real
// standard output (a file or a pseudo-terminal), then writes OK, FAILED and a warning.
std::string ChildOutput(std::optional<std::string> cirraneColor, bool toTerminal,
                        std::optional<std::string> noColor = std::nullopt) {
  // Runs in the child after standard output has been redirected, since InitColorSupport looks at
  // the real descriptor. Both variables are set or removed explicitly, so the values of the test
  // runner's own environment have no influence.
  auto body = [&]() {
    if (cirraneColor) setenv("CIRRANE_COLOR", cirraneColor->c_str(), 1);
    else unsetenv("CIRRANE_COLOR");
    if (noColor) setenv("NO_COLOR", noColor->c_str(), 1);
    else unsetenv("NO_COLOR");
    InitColorSupport();
    auto ui = NewStdUI();
    ui->Ok();
    ui->Failed("x");
    ui->Warn("w");
    // Spawn leaves through _exit, which does not flush streams; without this the output could be
    // lost.
    std::cout.flush();
    return 0;
  };
  if (toTerminal) {
    Pty pty;
    // Setup failures come back as text that matches no expected output, so the caller's comparison
    // fails and shows the reason.
    if (!pty.ok()) return "no pty";
    const pid_t pid = Spawn([&]() {
      close(pty.master);
      dup2(pty.slave, STDOUT_FILENO);
      return body();
    });
    // While the parent holds the slave side open, the master never reports an end and ReadAll
    // would block.
    close(pty.slave);
    // Stops the destructor from closing the same descriptor number twice.
    pty.slave = -1;
    // Reading comes before waiting, because a child that fills the terminal's buffer would
    // otherwise block while the parent waits for it.
    std::string raw = ReadAll(pty.master);
    if (WaitExitStatus(pid) != 0) return "child failed";
    // The terminal turns each line feed into a carriage return and a line feed.
    std::string out;
    for (char ch : raw) {
      if (ch != '\r') out += ch;
    }
    return out;
  }
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "no file";
  const pid_t pid = Spawn([&]() {
    dup2(fileno(file), STDOUT_FILENO);
    return body();
  });
  const int status = WaitExitStatus(pid);
  std::string out;
  // Parent and child share one file offset, which the child's writes have moved to the end.
  std::rewind(file);
  // An int keeps EOF distinct from a byte of value 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
  std::fclose(file);
  if (status != 0) return "child failed";
  return out;
}

TEST(ColorSupport, EnvironmentAndStandardOutputDecideForTheWholeProcess) {
  struct Case {
    std::optional<std::string> env;
    bool terminal;
    bool colours;
  };
  const Case cases[] = {
      {"true", false, true}, {"false", true, false}, {"TRUE", false, false},     {"1", false, false},
      {"TRUE", true, true},  {"1", true, true},      {std::nullopt, true, true}, {std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    const std::string out = ChildOutput(c.env, c.terminal);
    const std::string where = std::string(c.terminal ? "terminal" : "file") +
                              " CIRRANE_COLOR=" + c.env.value_or("(unset)") + ": " + ::testing::PrintToString(out);
    // Failed contributes three lines, the marker, the message and an empty one. The message "x"
    // stays uncoloured even when colours are on.
    const std::string want =
        c.colours ? "\x1b[1;32mOK\x1b[0m\n\x1b[1;31mFAILED\x1b[0m\nx\n\n\x1b[1;35mw\x1b[0m\n" : "OK\nFAILED\nx\n\nw\n";
    EXPECT_EQ(out, want) << where;
  }
}

TEST(ColorSupport, NoColorSwitchesATerminalOffUnlessCirraneColorIsTrue) {
  struct Case {
    std::optional<std::string> cirraneColor;
    std::string noColor;
    bool terminal;
    bool colours;
  };
  const Case cases[] = {
      {std::nullopt, "1", true, false}, {std::nullopt, "", true, true}, {"TRUE", "1", true, false},
      {"true", "1", true, true},        {"true", "1", false, true},
  };
  for (const auto& c : cases) {
    const std::string out = ChildOutput(c.cirraneColor, c.terminal, c.noColor);
    const std::string want =
        c.colours ? "\x1b[1;32mOK\x1b[0m\n\x1b[1;31mFAILED\x1b[0m\nx\n\n\x1b[1;35mw\x1b[0m\n" : "OK\nFAILED\nx\n\nw\n";
    EXPECT_EQ(out, want) << (c.terminal ? "terminal" : "file")
                         << " CIRRANE_COLOR=" << c.cirraneColor.value_or("(unset)") << " NO_COLOR=" << c.noColor;
  }
}

}  // namespace
}  // namespace kf::terminal
