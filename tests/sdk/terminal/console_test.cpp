// Questions on a real (pseudo-)terminal, answered from the terminal's other side.
#include "sdk/terminal/console.h"

#include <gtest/gtest.h>

#include <iostream>

#include "sdk/terminal/colors.h"
#include "sdk/terminal/forked_child.h"
#include "sdk/terminal/ui.h"

namespace kf::terminal {
namespace {

using testing::ChildGuard;
using testing::EchoOn;
using testing::Pipe;
using testing::Pty;
using testing::ReadAll;
using testing::ReadUntil;
using testing::Spawn;
using testing::WaitExitStatus;
using testing::WriteAll;

// A child with the terminal as standard input and output that asks one question
// and reports the answer (and whether SIGINT is back to its default) on a pipe.
pid_t AskOnTerminal(Pty& pty, Pipe& result, bool hidden, bool blockSigint = false) {
  const pid_t pid = Spawn([&]() {
    close(pty.master);
    result.closeRead();
    dup2(pty.slave, STDIN_FILENO);
    dup2(pty.slave, STDOUT_FILENO);
    close(pty.slave);
    if (blockSigint) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGINT);
      sigprocmask(SIG_BLOCK, &set, nullptr);
    }
    SetColorSupport(false);
    auto ui = NewStdUI();
    const std::string answer = hidden ? ui->AskForPassword("Password") : ui->Ask("Name");
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    std::cout << "[end]" << std::flush;
    WriteAll(result.writeEnd(), answer + (current.sa_handler == SIG_DFL ? "|default" : "|handler"));
    return 0;
  });
  // Only the child keeps the terminal's slave side, so the master reports its exit.
  close(pty.slave);
  pty.slave = -1;
  result.closeWrite();
  return pid;
}

TEST(TerminalInput, PasswordIsReadWithoutEchoAndTheTerminalRestored) {
  struct Case {
    std::string typed;
    std::string answer;
  };
  const Case cases[] = {{"s3cr%t \n", "s3cr%t "}, {"\x04", ""}};  // Ctrl-D: end of input
  for (const auto& c : cases) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Pipe result;
    ChildGuard child{AskOnTerminal(pty, result, true)};
    std::string shown;
    ASSERT_TRUE(ReadUntil(pty.master, "> ", shown)) << shown;
    EXPECT_FALSE(EchoOn(pty.master)) << "echo still on while the password is read";
    WriteAll(pty.master, c.typed);
    ASSERT_TRUE(ReadUntil(pty.master, "[end]", shown)) << shown;
    EXPECT_EQ(shown, "Password> \r\n[end]");
    EXPECT_EQ(ReadAll(result.readEnd()), c.answer + "|default");
    EXPECT_EQ(WaitExitStatus(child.pid), 0);
    child.pid = 0;
    EXPECT_TRUE(EchoOn(pty.master)) << "echo not restored";
  }
}

TEST(TerminalInput, VisibleAnswerIsEchoedOnlyByTheTerminal) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  Pipe result;
  ChildGuard child{AskOnTerminal(pty, result, false)};
  std::string shown;
  ASSERT_TRUE(ReadUntil(pty.master, "> ", shown)) << shown;
  EXPECT_TRUE(EchoOn(pty.master));
  WriteAll(pty.master, " bob\n");
  ASSERT_TRUE(ReadUntil(pty.master, "[end]", shown)) << shown;
  EXPECT_EQ(shown, "Name>  bob\r\n[end]");
  EXPECT_EQ(ReadAll(result.readEnd()), "bob|default");
  EXPECT_EQ(WaitExitStatus(child.pid), 0);
  child.pid = 0;
}

TEST(TerminalInput, SignalDuringPasswordRestoresTerminalAndExitsWithStatus2) {
  struct Case {
    int signal;
    bool blocked;  // the caller had blocked the signal before asking
  };
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}};
  for (const auto& c : cases) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Pipe result;
    ChildGuard child{AskOnTerminal(pty, result, true, c.blocked)};
    std::string shown;
    ASSERT_TRUE(ReadUntil(pty.master, "> ", shown)) << shown;
    ASSERT_FALSE(EchoOn(pty.master));
    kill(child.pid, c.signal);
    // The signal is pending before kill returns, so it ends the child before any
    // of its code runs again; the line only unblocks a child that ignores it.
    WriteAll(pty.master, "\n");
    EXPECT_EQ(WaitExitStatus(child.pid), 2) << "signal " << c.signal;
    child.pid = 0;
    EXPECT_TRUE(EchoOn(pty.master)) << "echo not restored after signal " << c.signal;
    EXPECT_EQ(ReadAll(result.readEnd()), "") << "the question must not have returned";
  }
}

TEST(TerminalInput, TerminalTest) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  Pipe pipe;
  EXPECT_TRUE(console::IsTerminal(pty.slave));
  EXPECT_FALSE(console::IsTerminal(pipe.readEnd()));
  EXPECT_FALSE(console::IsTerminal(-1));
  EXPECT_FALSE(console::HiddenInput::Open(pipe.readEnd()).ok());
}

}  // namespace
}  // namespace kf::terminal
