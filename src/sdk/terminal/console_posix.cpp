/*
 * Reads a line from a terminal with echo off and puts the terminal back afterwards, whether the
 * session closes normally or SIGINT or SIGTERM ends the process. Open saves the terminal state,
 * signal actions and signal mask in Saved, and the destructor restores them. The handler works
 * from a separate global copy, so only one session may be open at a time.
 */
#include "sdk/terminal/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kf::terminal::console {

struct HiddenInput::Saved {
  int fd = -1;
  termios state{};
  struct sigaction oldInt {};
  struct sigaction oldTerm {};
  sigset_t oldMask{};
};

namespace {

// Read by the signal handler; written only while no handler of ours is installed.
int g_restoreFd = -1;
termios g_restoreState{};

void RestoreAndExit(int) {
  // Both calls are async-signal-safe.
  tcsetattr(g_restoreFd, TCSANOW, &g_restoreState);
  // Unlike exit, _exit runs no destructors or exit handlers, which must not run inside a signal
  // handler.
  _exit(2);
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

bool IsTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

void PrepareStandardStreams() {}

ColorOutput PrepareColorOutput(int fd) { return IsTerminal(fd) ? ColorOutput::kTerminal : ColorOutput::kNotTerminal; }

HiddenInput::HiddenInput(std::unique_ptr<Saved> saved) : saved_(std::move(saved)) {}

Result<std::unique_ptr<HiddenInput>> HiddenInput::Open(int fd) {
  auto saved = std::make_unique<Saved>();
  saved->fd = fd;
  if (tcgetattr(fd, &saved->state) != 0) return Error{ErrnoText("cannot read the terminal state")};

  // Filled before the handlers are installed, because a signal may arrive right after.
  g_restoreFd = fd;
  g_restoreState = saved->state;
  struct sigaction action {};
  action.sa_handler = RestoreAndExit;
  sigemptyset(&action.sa_mask);
  // Each signal blocks the other while the handler runs, so the restore is not interrupted by a
  // second one.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, &saved->oldInt);
  sigaction(SIGTERM, &action, &saved->oldTerm);

  termios hidden = saved->state;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Line mode keeps the terminal's own editing keys working while nothing is shown.
  hidden.c_lflag |= ICANON;
  if (tcsetattr(fd, TCSANOW, &hidden) != 0) {
    // The text is taken first, as the calls below may change errno.
    const std::string error = ErrnoText("cannot switch echo off");
    sigaction(SIGINT, &saved->oldInt, nullptr);
    sigaction(SIGTERM, &saved->oldTerm, nullptr);
    return Error{error};
  }

  // A caller that blocked these signals would otherwise lose the watch.
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGTERM);
  // Done last: a signal that was pending is delivered here and finds the handler and the saved
  // state ready.
  sigprocmask(SIG_UNBLOCK, &watched, &saved->oldMask);
  return std::make_unique<HiddenInput>(std::move(saved));
}

HiddenInput::~HiddenInput() {
  // The terminal is restored while our handlers are still in place, so a signal during this step
  // also leaves echo on.
  tcsetattr(saved_->fd, TCSANOW, &saved_->state);
  sigprocmask(SIG_SETMASK, &saved_->oldMask, nullptr);
  sigaction(SIGINT, &saved_->oldInt, nullptr);
  sigaction(SIGTERM, &saved_->oldTerm, nullptr);
}

Result<std::string> HiddenInput::ReadLine() {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = read(saved_->fd, &c, 1);
    if (n < 0) {
      // A signal handled elsewhere in the process interrupted the read; nothing was lost, so it is
      // repeated.
      if (errno == EINTR) continue;
      return Error{ErrnoText("cannot read the password")};
    }
    if (n == 0) {
      // Input ending after some characters counts as a complete line; an empty line ended by a
      // line feed is a valid empty result.
      if (line.empty()) return Error{"EOF"};
      return line;
    }
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace kf::terminal::console
