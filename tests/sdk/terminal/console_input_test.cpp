// The rules of the Windows console's hidden input, fed by a scripted console. Wine
// has no console to type into, so this is where they are checked on every build.
#include "sdk/terminal/console_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace kf::terminal::console {
namespace {

using Kind = ConsoleUnit::Kind;

// Hands out `typed` one unit at a time, then `last` for ever.
std::function<ConsoleUnit()> Script(std::u16string typed, Kind last = Kind::kEnd) {
  return [typed = std::move(typed), last, at = std::size_t{0}]() mutable {
    if (at < typed.size()) return ConsoleUnit{Kind::kUnit, typed[at++]};
    return ConsoleUnit{last, 0};
  };
}

TEST(ConsoleInput, LinesAsTyped) {
  struct Case {
    std::u16string typed;
    Kind last;
    std::string line;  // empty with `error` set: the read fails
    std::string error;
  } cases[] = {
      {u"secret\r\n", Kind::kEnd, "secret", ""},
      {u"secret\nnext\n", Kind::kEnd, "secret", ""},
      {u"\r\n", Kind::kEnd, "", ""},                  // an empty password is a line too
      {u"a\rb\r\n", Kind::kEnd, "a\rb", ""},          // only the carriage return before the line feed goes
      {u"no newline", Kind::kEnd, "no newline", ""},  // end of input ends the line
      {u"ctrl-z\x1A"
       u"ignored\n",
       Kind::kEnd, "ctrl-z", ""},
      {u"", Kind::kEnd, "", "EOF"},
      {u"\x1A", Kind::kEnd, "", "EOF"},
      {u"p\u00e4ss\u20ac\U0001F511\n", Kind::kEnd, "p\xc3\xa4ss\xe2\x82\xac\xf0\x9f\x94\x91", ""},
      {u"bad\xD800\n", Kind::kEnd, "bad\xef\xbf\xbd", ""},  // a lone surrogate
      {u"half", Kind::kFailed, "", "cannot read the password"},
  };
  for (const auto& c : cases) {
    auto line = ReadConsoleLine(Script(c.typed, c.last));
    if (c.error.empty()) {
      ASSERT_TRUE(line.ok()) << c.line << ": " << line.error().message;
      EXPECT_EQ(*line, c.line);
    } else {
      ASSERT_FALSE(line.ok()) << c.error;
      EXPECT_EQ(line.error().message, c.error);
    }
  }
}

TEST(ConsoleInput, HiddenModeTurnsOnlyEchoOff) {
  const std::uint32_t quickEdit = 0x0040, extended = 0x0080, window = 0x0008;
  struct Case {
    std::uint32_t before, after;
  } cases[] = {
      {kProcessedInput | kLineInput | kEchoInput, kProcessedInput | kLineInput},
      {kEchoInput | quickEdit | extended, kProcessedInput | kLineInput | quickEdit | extended},
      {0, kProcessedInput | kLineInput},  // a raw console still reads whole lines and Ctrl-C
      {window | kEchoInput, window | kProcessedInput | kLineInput},
  };
  for (const auto& c : cases) EXPECT_EQ(HiddenConsoleMode(c.before), c.after) << std::hex << c.before;
}

TEST(ConsoleInput, InterruptBreakAndCloseRestoreTheConsole) {
  for (std::uint32_t event : {0u, 1u, 2u}) EXPECT_TRUE(RestoresOnControlEvent(event)) << event;
  for (std::uint32_t event : {5u, 6u}) EXPECT_FALSE(RestoresOnControlEvent(event)) << event;  // log-off, shut-down
}

}  // namespace
}  // namespace kf::terminal::console
