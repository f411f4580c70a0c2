#include "sdk/terminal/console_input.h"

#include "sdk/common/utf16.h"

namespace kf::terminal::console {

std::uint32_t HiddenConsoleMode(std::uint32_t mode) { return (mode & ~kEchoInput) | kLineInput | kProcessedInput; }

bool RestoresOnControlEvent(std::uint32_t event) { return event <= 2; }

Result<std::string> ReadConsoleLine(const std::function<ConsoleUnit()>& next) {
  std::u16string line;
  for (;;) {
    ConsoleUnit u = next();
    if (u.kind == ConsoleUnit::Kind::kFailed) return Error{"cannot read the password"};
    if (u.kind == ConsoleUnit::Kind::kEnd || u.unit == 0x1A) {
      if (line.empty()) return Error{"EOF"};
      // Converted as a whole, since a surrogate pair arrives as two units.
      return Utf16ToUtf8(line);
    }
    if (u.unit == u'\n') {
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      return Utf16ToUtf8(line);
    }
    line += u.unit;
  }
}

}  // namespace kf::terminal::console
