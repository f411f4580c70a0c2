#pragma once
// One question to the user: writes it, reads one line, converts the answer to
// the destination's kind, validates it, and asks again or reports why not.
#include <any>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace kf::terminal {

// A prompt's failure; null means success. The five input errors are single
// process-wide values, so callers compare against them by identity.
using PromptError = std::shared_ptr<const Error>;

extern const PromptError ErrInputEmpty;
extern const PromptError ErrInputNotNumber;
extern const PromptError ErrInputNotFloatNumber;
extern const PromptError ErrInputNotBool;
extern const PromptError ErrInputOutOfRange;

PromptError MakePromptError(std::string message);

struct PromptOptions {
  bool Required = false;     // an empty answer is an error
  bool HideInput = false;    // no echo of what is typed (passwords)
  bool HideDefault = false;  // show neither the current value nor the yes/no hint
  bool NoLoop = false;       // return the error instead of asking again
  // Checks the raw, non-empty answer; a failed status rejects it.
  std::function<Status(const std::string& answer)> ValidateFunc;
};

// The variable an answer is stored in; its current value is the default answer.
// A std::any must hold one of the other kinds.
class Destination {
 public:
  using Target = std::variant<std::monostate, bool*, signed char*, short*, int*, long*, long long*, unsigned char*,
                              unsigned short*, unsigned int*, unsigned long*, unsigned long long*, float*, double*,
                              std::string*, std::any*>;

  Destination() = default;
  Destination(std::nullptr_t) {}
  template <class T>
  Destination(T* target) {
    if (target != nullptr) target_ = target;
  }

  const Target& target() const { return target_; }

 private:
  Target target_;
};

class Prompt {
 public:
  // `readerFd` is the reader's descriptor when it is an operating-system file (-1 otherwise);
  // hidden input is read from it when it is a terminal.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, std::istream& reader,
         std::ostream& writer, int readerFd = -1);

  // A single-value prompt without choices, a numbered-choice prompt (text destination) with.
  PromptError Resolve(Destination destination);

 private:
  PromptError resolveSingle(const Destination& destination);
  PromptError resolveChoice(const Destination& destination);
  Result<std::string> readAnswer(const std::string& question);
  Result<std::string> readLine();

  std::string message;
  std::vector<std::string> choices;
  PromptOptions options;
  std::istream* Reader;
  std::ostream* Writer;
  int readerFd;
};

}  // namespace kf::terminal
