/*
 * Puts a gate in front of another UI, buffering printed text until open_ reports true. Printing
 * calls go through output(), which picks the holding UI or the inner one; questions go through
 * asking(), which settles first and then uses the inner one. Both run handOn() before returning
 * the inner UI, so text held in the shared heldText_ comes out ahead of anything newer. Raw stream
 * writes take the same route through GateBuffer.
 */
#include "sdk/terminal/gated_ui.h"

namespace kf::terminal {

GatedUI::GatedUI(UI& inner, std::function<bool()> open, std::function<void()> settle)
    : inner_(inner),
      open_(std::move(open)),
      settle_(std::move(settle)),
      holding_(noInput_, heldText_),
      buffer_(*this),
      out_(&buffer_) {}

void GatedUI::handOn() {
  // The text is taken out and the buffer emptied before anything is written, so a later call
  // cannot hand on the same text twice.
  std::string held = std::move(heldText_).str();
  heldText_.str(std::string());
  if (held.empty()) return;
  inner_.Writer() << held;
  inner_.Writer().flush();
}

void GatedUI::Release() {
  if (open_()) {
    handOn();
  } else {
    heldText_.str(std::string());
  }
}

UI& GatedUI::output() {
  if (!open_()) return holding_;
  handOn();
  return inner_;
}

UI& GatedUI::asking() {
  // Once settle_ returns, open_ is not consulted again: the held text is shown and the question
  // follows it.
  settle_();
  handOn();
  return inner_;
}

GatedUI::GateBuffer::int_type GatedUI::GateBuffer::overflow(int_type c) {
  // An eof argument carries no character to write, and returning eof would signal failure, so
  // not_eof supplies a success value.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize GatedUI::GateBuffer::xsputn(const char* s, std::streamsize n) {
  std::ostream& to = ui_.output().Writer();
  to.write(s, n);
  return to ? n : 0;
}

int GatedUI::GateBuffer::sync() {
  // A flush while the gate is closed reports success and keeps the text held; -1 would set badbit
  // on out_.
  if (!ui_.open_()) return 0;
  ui_.handOn();
  ui_.inner_.Writer().flush();
  return ui_.inner_.Writer() ? 0 : -1;
}

terminal::Prompt GatedUI::ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                        std::optional<PromptOptions> options) {
  return asking().ChoicesPrompt(std::move(message), std::move(choices), std::move(options));
}

void GatedUI::Ok() { output().Ok(); }

terminal::Prompt GatedUI::Prompt(std::string message, std::optional<PromptOptions> options) {
  return asking().Prompt(std::move(message), std::move(options));
}

std::string GatedUI::ReadSecret() { return asking().ReadSecret(); }

std::unique_ptr<terminal::Table> GatedUI::Table(const std::vector<std::string>& headers) {
  // The table stays bound to the UI picked here. One made while the gate is closed keeps printing
  // into heldText_, even after the gate opens.
  return output().Table(headers);
}

std::ostream& GatedUI::Writer() { return out_; }

std::string GatedUI::ask(std::string_view message) { return asking().Ask(message); }

std::string GatedUI::askForPassword(std::string_view message) { return asking().AskForPassword(message); }

bool GatedUI::confirm(std::string_view message) { return asking().Confirm(message); }

bool GatedUI::confirmWithDefault(bool defaultValue, std::string_view message) {
  return asking().ConfirmWithDefault(defaultValue, message);
}

void GatedUI::failed(std::string_view message) { output().Failed(message); }

void GatedUI::say(std::string_view message) { output().Say(message); }

int GatedUI::selectOne(const std::vector<std::string>& choices, std::string_view message) {
  return asking().SelectOne(choices, message);
}

void GatedUI::warn(std::string_view message) { output().Warn(message); }

}  // namespace kf::terminal
