#include "sdk/terminal/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "sdk/common/utf16.h"
#include "sdk/terminal/console_input.h"

namespace kf::terminal::console {

struct HiddenInput::Saved {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
};

namespace {

// Read by the control handler (which runs on a thread of its own); written only
// while no handler of ours is installed.
HANDLE g_restoreHandle = INVALID_HANDLE_VALUE;
DWORD g_restoreMode = 0;

static_assert(kProcessedInput == ENABLE_PROCESSED_INPUT && kLineInput == ENABLE_LINE_INPUT &&
              kEchoInput == ENABLE_ECHO_INPUT);
static_assert(CTRL_C_EVENT == 0 && CTRL_BREAK_EVENT == 1 && CTRL_CLOSE_EVENT == 2);

BOOL WINAPI RestoreAndExit(DWORD type) {
  if (!RestoresOnControlEvent(type)) return FALSE;
  SetConsoleMode(g_restoreHandle, g_restoreMode);
  ExitProcess(2);
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool IsTerminal(int fd) {
  if (fd < 0) return false;
  DWORD mode = 0;
  // _isatty is also true for the NUL device; only a console has a console mode.
  return _isatty(fd) != 0 && GetConsoleMode(HandleOf(fd), &mode) != 0;
}

void PrepareStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

ColorOutput PrepareColorOutput(int fd) {
  if (!IsTerminal(fd)) return ColorOutput::kNotTerminal;
  HANDLE h = HandleOf(fd);
  DWORD mode = 0;
  GetConsoleMode(h, &mode);
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return ColorOutput::kTerminal;
  // Consoles before Windows 10 refuse the flag.
  if (SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return ColorOutput::kTerminal;
  return ColorOutput::kTerminalWithoutColor;
}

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
  if (!SetConsoleMode(saved->handle, HiddenConsoleMode(saved->mode))) {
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
  // Wide reads: the typed letters arrive whatever the console's input code page.
  return ReadConsoleLine([this] {
    wchar_t c = 0;
    DWORD n = 0;
    if (!ReadConsoleW(saved_->handle, &c, 1, &n, nullptr)) return ConsoleUnit{ConsoleUnit::Kind::kFailed, 0};
    if (n == 0) return ConsoleUnit{ConsoleUnit::Kind::kEnd, 0};
    return ConsoleUnit{ConsoleUnit::Kind::kUnit, static_cast<char16_t>(c)};
  });
}

}  // namespace kf::terminal::console
