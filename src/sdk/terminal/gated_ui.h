#pragma once
// A UI whose output waits for a verdict still in flight. Until `open` says so, what
// would be printed is held back in order; it reaches the user at the first output
// after the gate opened, or at Release. A question first settles the verdict
// (`settle`): nobody is asked anything on the strength of an unchecked answer. The
// run uses it so that work may start before its endpoint probe answered, while a
// failing probe remains the only thing the user sees.
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "sdk/terminal/ui.h"

namespace kf::terminal {

class GatedUI : public UI {
 public:
  GatedUI(UI& inner, std::function<bool()> open, std::function<void()> settle);

  // Hands on what was held when the gate is open; drops it otherwise.
  void Release();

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
  // Raw output: held or handed on, byte for byte, like the rest.
  class GateBuffer : public std::streambuf {
   public:
    explicit GateBuffer(GatedUI& ui) : ui_(ui) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    GatedUI& ui_;
  };

  // The UI to print with now: the real one once the gate is open (after handing on
  // what was held), the holding one before.
  UI& output();
  // The real UI, for questions: the verdict first.
  UI& asking();
  void handOn();

  UI& inner_;
  std::function<bool()> open_;
  std::function<void()> settle_;
  std::ostringstream heldText_;
  std::istringstream noInput_;
  TerminalUI holding_;
  GateBuffer buffer_;
  std::ostream out_;
};

}  // namespace kf::terminal
