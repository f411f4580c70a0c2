#pragma once
// Console colours: one process-wide on/off decision, the bold ANSI wrapper, the
// named colour of each kind of text, and the removal of colour sequences.
#include <string>
#include <string_view>

namespace kf::terminal {

// An ANSI foreground colour code.
using Color = int;

// True when standard output is an interactive terminal (decided with the colours).
bool TerminalSupportsColors();

// The environment's colour variables, null when unset. The only place that reads them.
struct ColorVariables {
  const char* cirraneColor = nullptr;  // CIRRANE_COLOR
  const char* noColor = nullptr;       // NO_COLOR
};
ColorVariables ColorEnvironment();

// The colour decision: CIRRANE_COLOR exactly "false" is off and exactly "true" is
// on; otherwise a non-empty NO_COLOR is off; otherwise the terminal test decides.
bool ColorsEnabledFor(const ColorVariables& env, bool terminalSupportsColors);

// Makes the process-wide decision from the terminal test on standard output and
// the environment. Called once at start-up; the first colour call makes it otherwise.
void InitColorSupport();

// Whether colour sequences are written.
bool ColorsOn();

// Test seam: fixes the decision without looking at the environment.
void SetColorSupport(bool on);

// ESC[1;<code>m text ESC[0m with colours on, the text unchanged with colours off.
std::string ColorizeBold(std::string_view text, Color code);

std::string HeaderColor(std::string_view text);              // 39, default foreground
std::string CommandColor(std::string_view text);             // 33, yellow
std::string AdvisoryColor(std::string_view text);            // 33, yellow
std::string FailureColor(std::string_view text);             // 31, red
std::string SuccessColor(std::string_view text);             // 32, green
std::string EntityNameColor(std::string_view text);          // 36, cyan
std::string PromptColor(std::string_view text);              // 36, cyan
std::string TableContentHeaderColor(std::string_view text);  // 36, cyan
std::string WarningColor(std::string_view text);             // 35, magenta

// Removes every ESC [ (d{1,2}(;d{1,2})?)? followed by m, K or |. Longer numbers and
// more than two numbers are not colour sequences of ours and stay.
std::string Decolorize(std::string_view text);

}  // namespace kf::terminal
