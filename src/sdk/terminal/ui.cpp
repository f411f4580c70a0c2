#include "sdk/terminal/ui.h"

#include <iostream>

#include "sdk/i18n/library_translation.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/console.h"
#include "sdk/trace/trace.h"

namespace kf::terminal {

// The streams are held by reference and must outlive this object and the prompts and tables it
// creates.
TerminalUI::TerminalUI(std::istream& in, std::ostream& out, int inFd) : In(in), Out(out), inFd(inFd) {}

terminal::Prompt TerminalUI::ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                           std::optional<PromptOptions> options) {
  return terminal::Prompt(std::move(message), std::move(choices), options.value_or(PromptOptions{}), In, Out, inFd);
}

terminal::Prompt TerminalUI::Prompt(std::string message, std::optional<PromptOptions> options) {
  return terminal::Prompt(std::move(message), {}, options.value_or(PromptOptions{}), In, Out, inFd);
}

std::string TerminalUI::ReadSecret() {
  std::string line;
  if (console::IsTerminal(inFd)) {
    // Echo stays off until this object is destroyed at the end of the block, after the line has
    // been read.
    auto hidden = console::HiddenInput::Open(inFd);
    if (!hidden) return "";
    auto read = (*hidden)->ReadLine();
    // the typed line end was not echoed either
    Out << "\n";
    Out.flush();
    if (!read) return "";
    line = std::move(*read);
  } else if (!std::getline(In, line)) {
    return "";
  }
  // std::getline removes only '\n', so input with Windows line ends would leave a '\r' at the end
  // of the secret.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalUI::Ok() {
  Out << SuccessColor(i18n::T("OK")) << "\n";
  Out.flush();
}

std::unique_ptr<terminal::Table> TerminalUI::Table(const std::vector<std::string>& headers) {
  return std::make_unique<PrintableTable>(Out, headers);
}

std::ostream& TerminalUI::Writer() { return Out; }

std::string TerminalUI::ask(std::string_view message) {
  std::string answer;
  PromptOptions options;
  options.HideDefault = true;
  options.NoLoop = true;
  // Resolve returns null on success, so a true condition means failure. With NoLoop the question
  // is put once, and a failed read looks the same as an empty answer.
  if (Prompt(std::string(message), options).Resolve(&answer)) return "";
  return answer;
}

std::string TerminalUI::askForPassword(std::string_view message) {
  std::string answer;
  PromptOptions options;
  options.HideDefault = true;
  options.NoLoop = true;
  options.HideInput = true;
  if (Prompt(std::string(message), options).Resolve(&answer)) return "";
  return answer;
}

bool TerminalUI::confirm(std::string_view message) { return confirmWithDefault(false, message); }

bool TerminalUI::confirmWithDefault(bool defaultValue, std::string_view message) {
  bool answer = defaultValue;
  PromptOptions options;
  // The [y/n] hint is hidden too, so the message itself has to say what kind of reply is expected.
  options.HideDefault = true;
  options.NoLoop = true;
  // An empty reply leaves answer at the default, and an unrecognised one such as "maybe" fails and
  // returns the default as well.
  if (Prompt(std::string(message), options).Resolve(&answer)) return defaultValue;
  return answer;
}

void TerminalUI::failed(std::string_view message) {
  Out << FailureColor(i18n::T("FAILED")) << "\n" << message << "\n\n";
  Out.flush();
  trace::Log("FAILED");
  trace::Logf("%s\n", message);
}

void TerminalUI::say(std::string_view message) {
  Out << message << "\n";
  Out.flush();
}

int TerminalUI::selectOne(const std::vector<std::string>& choices, std::string_view message) {
  std::string chosen;
  PromptOptions options;
  options.HideDefault = true;
  // NoLoop is left off here, so a wrong number asks again; an error means the read failed.
  if (ChoicesPrompt(std::string(message), choices, options).Resolve(&chosen)) return -1;
  // chosen starts empty and an empty reply leaves it so, which makes -1 mean "nothing picked".
  if (chosen.empty()) return -1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The prompt gives back text, not a position, so with duplicate choices the first index is
    // returned.
    if (choices[i] == chosen) return static_cast<int>(i);
  }
  return -1;
}

void TerminalUI::warn(std::string_view message) {
  Out << WarningColor(message) << "\n";
  Out.flush();
}

// The descriptor is passed beside std::cin because a stream cannot tell whether it is a terminal,
// and hidden input is read through it.
std::unique_ptr<UI> NewStdUI() { return std::make_unique<TerminalUI>(std::cin, std::cout, console::kStdinFd); }

}  // namespace kf::terminal
