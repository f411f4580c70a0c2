#pragma once
// The rules of hidden input on a Windows console, kept apart from the system calls
// so that they can be checked where no console exists (tests, Wine).
#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"

namespace kf::terminal::console {

// The console mode bits involved (the values of the Windows API).
inline constexpr std::uint32_t kProcessedInput = 0x0001;
inline constexpr std::uint32_t kLineInput = 0x0002;
inline constexpr std::uint32_t kEchoInput = 0x0004;

// The mode for typing a password: no echo, whole lines, Ctrl-C still an interrupt;
// everything else as it was.
std::uint32_t HiddenConsoleMode(std::uint32_t mode);

// Control events (Ctrl-C 0, Ctrl-Break 1, window closed 2) that end the prompt with
// the console mode restored; the others go to the next handler.
bool RestoresOnControlEvent(std::uint32_t event);

// One UTF-16 unit as the console delivers it, the end of input, or a failed read.
struct ConsoleUnit {
  enum class Kind { kUnit, kEnd, kFailed } kind = Kind::kEnd;
  char16_t unit = 0;
};

// One typed line in UTF-8, from units read one at a time: it ends at a line feed (a
// carriage return before it dropped), at Ctrl-Z or at the end of input; the end of
// input before anything was typed is the error "EOF".
Result<std::string> ReadConsoleLine(const std::function<ConsoleUnit()>& next);

}  // namespace kf::terminal::console
