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

// The decision for a CIRRANE_COLOR value (null when unset) and the terminal test:
// exactly "false" is off, exactly "true" is on, anything else follows the terminal.
bool ColorsEnabledFor(const char* cirraneColor, bool terminalSupportsColors);

// The decision for this process: CIRRANE_COLOR and TerminalSupportsColors().
bool ColorsEnabled();

// Makes the process-wide decision from the terminal test on standard output and
// CIRRANE_COLOR. Called once at start-up; the first colour call makes it otherwise.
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
