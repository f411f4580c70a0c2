#include "sdk/terminal/console.h"

#include <io.h>
#include <windows.h>

#include <cstdlib>

namespace kf::terminal::console {

struct HiddenInput::Saved {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
};

namespace {

HANDLE g_restoreHandle = INVALID_HANDLE_VALUE;
DWORD g_restoreMode = 0;

BOOL WINAPI RestoreAndExit(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
  SetConsoleMode(g_restoreHandle, g_restoreMode);
  ExitProcess(2);
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool IsTerminal(int fd) { return fd >= 0 && _isatty(fd) != 0; }

HiddenInput::HiddenInput(std::unique_ptr<Saved> saved) : saved_(std::move(saved)) {}

Result<std::unique_ptr<HiddenInput>> HiddenInput::Open(int fd) {
  auto saved = std::make_unique<Saved>();
  saved->handle = HandleOf(fd);
  if (saved->handle == INVALID_HANDLE_VALUE || !GetConsoleMode(saved->handle, &saved->mode)) {
    return Error{"cannot read the console state"};
  }
  g_restoreHandle = saved->handle;
  g_restoreMode = saved->mode;
  SetConsoleCtrlHandler(RestoreAndExit, TRUE);
  DWORD hidden = (saved->mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  if (!SetConsoleMode(saved->handle, hidden)) {
    SetConsoleCtrlHandler(RestoreAndExit, FALSE);
    return Error{"cannot switch echo off"};
  }
  return std::make_unique<HiddenInput>(std::move(saved));
}

HiddenInput::~HiddenInput() {
  SetConsoleMode(saved_->handle, saved_->mode);
  SetConsoleCtrlHandler(RestoreAndExit, FALSE);
}

Result<std::string> HiddenInput::ReadLine() {
  std::string line;
  for (;;) {
    char c = 0;
    DWORD n = 0;
    if (!ReadFile(saved_->handle, &c, 1, &n, nullptr)) return Error{"cannot read the password"};
    if (n == 0) {
      if (line.empty()) return Error{"EOF"};
      return line;
    }
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    line += c;
  }
}

}  // namespace kf::terminal::console
