#pragma once
// The user-facing console: messages, warnings, the OK and FAILED markers, tables,
// questions and raw output. Everything goes to one output stream.
//
// Each text operation comes in two forms: with arguments, the first text is a
// format (kf::Format verbs); without, the text is written exactly as given, so an
// already formatted text holding % signs is never formatted again. Both forms end
// in one protected hook per operation, which is what a fake UI overrides.
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/format.h"
#include "sdk/terminal/prompt.h"
#include "sdk/terminal/table.h"

namespace kf::terminal {

class UI {
 public:
  virtual ~UI() = default;

  // The answer, or "" when nothing was typed or reading failed.
  std::string Ask(std::string_view message) { return ask(message); }
  template <class A0, class... A>
  std::string Ask(std::string_view format, const A0& a0, const A&... args) {
    return ask(Format(format, a0, args...));
  }

  // As Ask, without echo on a terminal.
  std::string AskForPassword(std::string_view message) { return askForPassword(message); }
  template <class A0, class... A>
  std::string AskForPassword(std::string_view format, const A0& a0, const A&... args) {
    return askForPassword(Format(format, a0, args...));
  }

  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         std::optional<PromptOptions> options = std::nullopt) = 0;

  // True for y/yes (any case); false for anything else, nothing, or unreadable input.
  bool Confirm(std::string_view message) { return confirm(message); }
  template <class A0, class... A>
  bool Confirm(std::string_view format, const A0& a0, const A&... args) {
    return confirm(Format(format, a0, args...));
  }

  // As Confirm, but empty, invalid or unreadable input gives `defaultValue`.
  bool ConfirmWithDefault(bool defaultValue, std::string_view message) {
    return confirmWithDefault(defaultValue, message);
  }
  template <class A0, class... A>
  bool ConfirmWithDefault(bool defaultValue, std::string_view format, const A0& a0, const A&... args) {
    return confirmWithDefault(defaultValue, Format(format, a0, args...));
  }

  // "FAILED" in red, the message, an empty line; both also go to the trace.
  // Does not end the run.
  void Failed(std::string_view message) { failed(message); }
  template <class A0, class... A>
  void Failed(std::string_view format, const A0& a0, const A&... args) {
    failed(Format(format, a0, args...));
  }

  // "OK" in green on a line of its own.
  virtual void Ok() = 0;

  virtual terminal::Prompt Prompt(std::string message, std::optional<PromptOptions> options = std::nullopt) = 0;

  // One line of input, with no prompt and no echo on a terminal, without its line
  // end (LF or CR LF); "" when nothing could be read. For secrets that must not
  // be given on the command line.
  virtual std::string ReadSecret() = 0;

  // The text and a line break; an empty text writes an empty line.
  void Say(std::string_view message) { say(message); }
  template <class A0, class... A>
  void Say(std::string_view format, const A0& a0, const A&... args) {
    say(Format(format, a0, args...));
  }

  // Index of the chosen entry, or -1 when the answer was empty or unreadable.
  int SelectOne(const std::vector<std::string>& choices, std::string_view message) {
    return selectOne(choices, message);
  }
  template <class A0, class... A>
  int SelectOne(const std::vector<std::string>& choices, std::string_view format, const A0& a0, const A&... args) {
    return selectOne(choices, Format(format, a0, args...));
  }

  virtual std::unique_ptr<terminal::Table> Table(const std::vector<std::string>& headers) = 0;

  // The text in the warning colour and a line break.
  void Warn(std::string_view message) { warn(message); }
  template <class A0, class... A>
  void Warn(std::string_view format, const A0& a0, const A&... args) {
    warn(Format(format, a0, args...));
  }

  // The output stream itself, for raw output such as JSON documents.
  virtual std::ostream& Writer() = 0;

 protected:
  // The texts handed to these are final: already formatted, written unchanged.
  virtual std::string ask(std::string_view message) = 0;
  virtual std::string askForPassword(std::string_view message) = 0;
  virtual bool confirm(std::string_view message) = 0;
  virtual bool confirmWithDefault(bool defaultValue, std::string_view message) = 0;
  virtual void failed(std::string_view message) = 0;
  virtual void say(std::string_view message) = 0;
  virtual int selectOne(const std::vector<std::string>& choices, std::string_view message) = 0;
  virtual void warn(std::string_view message) = 0;
};

// The UI over an input and an output stream, neither owned. `inFd` is the input's
// descriptor when it is an operating-system file, -1 otherwise.
class TerminalUI : public UI {
 public:
  TerminalUI(std::istream& in, std::ostream& out, int inFd = -1);

  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 std::optional<PromptOptions> options = std::nullopt) override;
  void Ok() override;
  terminal::Prompt Prompt(std::string message, std::optional<PromptOptions> options = std::nullopt) override;
  std::string ReadSecret() override;
  std::unique_ptr<terminal::Table> Table(const std::vector<std::string>& headers) override;
  std::ostream& Writer() override;

 protected:
  std::string ask(std::string_view message) override;
  std::string askForPassword(std::string_view message) override;
  bool confirm(std::string_view message) override;
  bool confirmWithDefault(bool defaultValue, std::string_view message) override;
  void failed(std::string_view message) override;
  void say(std::string_view message) override;
  int selectOne(const std::vector<std::string>& choices, std::string_view message) override;
  void warn(std::string_view message) override;

 private:
  std::istream& In;
  std::ostream& Out;
  int inFd;
};

// The UI over standard input and standard output.
std::unique_ptr<UI> NewStdUI();

}  // namespace kf::terminal
