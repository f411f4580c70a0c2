/*
 * Decides once per process whether colour sequences are written, wraps text accordingly and strips
 * such sequences again. The decision lives in a single ColorState, filled by InitColorSupport or
 * by the first query that needs it. The named colour functions go through ColorizeBold, which
 * consults that decision on each call; Decolorize works on the text alone and ignores it.
 */
#include "sdk/terminal/colors.h"

#include <cstdlib>
#include <string>

#include "sdk/common/format.h"
#include "sdk/terminal/console.h"

namespace kf::terminal {
namespace {

// `terminal` records what the descriptor is and `on` whether to colour; they can differ, as when
// CIRRANE_COLOR is "true" and the output is a pipe. Neither means anything until `decided` is set.
struct ColorState {
  bool decided = false;
  bool terminal = false;
  bool on = false;
};

// A function-local static is built on first use, so colours also work from another file's static
// initialisers.
ColorState& State() {
  static ColorState state;
  return state;
}

const ColorState& Decided() {
  if (!State().decided) InitColorSupport();
  return State();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the digits at `text[i]`, at most two.
std::size_t Digits(std::string_view text, std::size_t i) {
  std::size_t n = 0;
  while (n < 2 && i + n < text.size() && IsDigit(text[i + n])) ++n;
  return n;
}

bool IsFinal(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == 'm' || text[i] == 'K' || text[i] == '|');
}

// Length of the colour sequence starting at `i`, or 0 when there is none. The
// final character is never a digit or ';', so at most one shape can match.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
  if (text[i] != '\x1b' || i + 1 >= text.size() || text[i + 1] != '[') return 0;
  // The first position after ESC and "[".
  const std::size_t start = i + 2;
  // No number at all, as in ESC[m: three characters.
  if (IsFinal(text, start)) return 3;
  const std::size_t first = Digits(text, start);
  for (std::size_t a = first; a >= 1; --a) {
    std::size_t p = start + a;
    if (IsFinal(text, p)) return p + 1 - i;
    if (p < text.size() && text[p] == ';') {
      const std::size_t second = Digits(text, p + 1);
      // For ESC[1;31m at 0, p is 3 and b is 2; the "m" is at 6 and the length is 3 + 2 + 2 = 7.
      for (std::size_t b = second; b >= 1; --b) {
        if (IsFinal(text, p + 1 + b)) return p + 2 + b - i;
      }
    }
  }
  // ESC[123m ends here: Digits stops after two, and the "3" that follows is neither a final
  // character nor ";".
  return 0;
}

}  // namespace

// The pointers refer to the environment itself, so use them before anything changes it.
ColorVariables ColorEnvironment() { return {std::getenv("CIRRANE_COLOR"), std::getenv("NO_COLOR")}; }

bool ColorsEnabledFor(const ColorVariables& env, bool terminalSupportsColors) {
  // Other values, such as "1", "TRUE" or the empty string, decide nothing and fall through to
  // NO_COLOR.
  if (env.cirraneColor != nullptr) {
    std::string_view v(env.cirraneColor);
    if (v == "false") return false;
    if (v == "true") return true;
  }
  if (env.noColor != nullptr && *env.noColor != '\0') return false;
  return terminalSupportsColors;
}

bool TerminalSupportsColors() { return Decided().terminal; }

void InitColorSupport() {
  ColorState& s = State();
  const console::ColorOutput out = console::PrepareColorOutput(console::kStdoutFd);
  s.terminal = out == console::ColorOutput::kTerminal;
  s.decided = true;
  // A console that would show the sequences as text gets none, whatever the setting.
  s.on = out != console::ColorOutput::kTerminalWithoutColor && ColorsEnabledFor(ColorEnvironment(), s.terminal);
}

bool ColorsOn() { return Decided().on; }

void SetColorSupport(bool on) {
  // The decision has to be made first; otherwise the next query would run InitColorSupport and
  // overwrite the value set here.
  Decided();
  State().on = on;
}

std::string ColorizeBold(std::string_view text, Color code) {
  if (!ColorsOn()) return std::string(text);
  // The closing sequence resets all attributes, so text coloured inside other coloured text ends
  // the outer colour too.
  return Format("\33[%d;%dm%s\33[0m", 1, code, text);
}

std::string HeaderColor(std::string_view text) { return ColorizeBold(text, 39); }
std::string CommandColor(std::string_view text) { return ColorizeBold(text, 33); }
std::string AdvisoryColor(std::string_view text) { return ColorizeBold(text, 33); }
std::string FailureColor(std::string_view text) { return ColorizeBold(text, 31); }
std::string SuccessColor(std::string_view text) { return ColorizeBold(text, 32); }
std::string EntityNameColor(std::string_view text) { return ColorizeBold(text, 36); }
std::string PromptColor(std::string_view text) { return ColorizeBold(text, 36); }
std::string TableContentHeaderColor(std::string_view text) { return ColorizeBold(text, 36); }
std::string WarningColor(std::string_view text) { return ColorizeBold(text, 35); }

std::string Decolorize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = SequenceAt(text, i);
    if (n > 0) {
      i += n;
    } else {
      // An ESC that starts no recognised sequence is copied like any other character.
      out += text[i];
      ++i;
    }
  }
  return out;
}

}  // namespace kf::terminal
