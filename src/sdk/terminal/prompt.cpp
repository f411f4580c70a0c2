#include "sdk/terminal/prompt.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>

#include "base/strings.h"
#include "sdk/common/format.h"
#include "sdk/i18n/library_translation.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/console.h"

namespace kf::terminal {

// Each call allocates a new object, so two errors with equal text still compare unequal; test
// against the constants below, not against a fresh copy.
PromptError MakePromptError(std::string message) { return std::make_shared<const Error>(Error{std::move(message)}); }

const PromptError ErrInputEmpty = MakePromptError("input is empty");
const PromptError ErrInputNotNumber = MakePromptError("input is not a number");
const PromptError ErrInputNotFloatNumber = MakePromptError("input is not a floating point number");
const PromptError ErrInputNotBool = MakePromptError("input must be 'y', 'n', 'yes' or 'no'");
const PromptError ErrInputOutOfRange = MakePromptError("input is out of range");

namespace {

// std::is_integral_v is also true for bool, which has to be kept out here because it is parsed and
// named differently.
template <class T>
constexpr bool kIsWhole = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
std::string KindName() {
  // Integer names come from the size in bits: a two-byte unsigned short gives "uint16". Types of
  // equal size and signedness therefore share a name.
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, float>) return "float32";
  else if constexpr (std::is_same_v<T, double>) return "float64";
  else if constexpr (kIsWhole<T>) return (std::is_signed_v<T> ? "int" : "uint") + std::to_string(8 * sizeof(T));
  else return "unknown";
}

// Calls `fn` with the destination's typed pointer; a missing destination gives R{}.
template <class R, class Fn>
R VisitTarget(const Destination& destination, Fn&& fn) {
  // For a PromptError result, R{} is null and reads as success, so a missing destination must be
  // ruled out before storing.
  return std::visit(
      [&](auto p) -> R {
        if constexpr (std::is_same_v<decltype(p), std::monostate>) return R{};
        else return fn(p);
      },
      destination.target());
}

// The types a std::any may hold, tried in turn.
template <class Fn, class T, class... Rest>
bool VisitAny(std::any& value, Fn& fn) {
  if (value.type() == typeid(T)) {
    // The null pointer is only a tag that carries T to a generic lambda; it must not be
    // dereferenced.
    fn(value, static_cast<T*>(nullptr));
    return true;
  }
  if constexpr (sizeof...(Rest) > 0) return VisitAny<Fn, Rest...>(value, fn);
  else return false;
}

template <class Fn>
bool VisitAnyKinds(std::any& value, Fn& fn) {
  // Matching is by exact type. A std::any holding plain char, or nothing at all, matches none of
  // these and gives false.
  return VisitAny<Fn, bool, signed char, short, int, long, long long, unsigned char, unsigned short, unsigned int,
                  unsigned long, unsigned long long, float, double, std::string>(value, fn);
}

std::string AnyHeldName(const std::any& value) {
  if (!value.has_value()) return "an empty any";
  return std::string("any holding ") + value.type().name();
}

// Problem with a destination, or nothing when answers can be stored in it.
std::optional<std::string> CheckDestination(const Destination& destination) {
  const auto& t = destination.target();
  if (std::holds_alternative<std::monostate>(t)) return "destination is missing";
  if (const auto* a = std::get_if<std::any*>(&t)) {
    // The callback does nothing because only the return value matters: whether the held type is
    // one of the supported kinds.
    auto noop = [](std::any&, auto*) {};
    if (!VisitAnyKinds(**a, noop)) return "unsupported destination: " + AnyHeldName(**a);
  }
  return std::nullopt;
}

std::string KindOf(const Destination& destination) {
  return VisitTarget<std::string>(destination, [](auto* p) -> std::string {
    using P = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<P, std::any>) {
      std::string name = AnyHeldName(*p);
      auto named = [&](std::any&, auto* tag) {
        name = "any holding " + KindName<std::remove_pointer_t<decltype(tag)>>();
      };
      VisitAnyKinds(*p, named);
      return name;
    } else {
      return KindName<P>();
    }
  });
}

std::optional<std::int64_t> ParseSigned(const std::string& s) {
  std::string_view v(s);
  // std::from_chars accepts a leading minus but no plus, so a plus is dropped first.
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  if (v.empty() || v[0] == '+') return std::nullopt;
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, 10);
  // The whole text must be used up: "12a" stops at the letter and gives nothing. A number too
  // large for 64 bits gives nothing as well.
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return out;
}

std::optional<std::uint64_t> ParseUnsigned(const std::string& s) {
  // Requiring a digit up front refuses both signs, so "+5" is accepted for signed destinations but
  // not for unsigned ones.
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  std::uint64_t out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return out;
}

std::optional<double> ParseFloat(const std::string& s) {
  std::string_view v(s);
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  // With the plus removed, "+-1" would otherwise parse as -1.
  if (v.empty() || (s[0] == '+' && v[0] == '-')) return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::general);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return out;
}

// Converts a non-empty answer into `out`; `out` changes only on success.
template <class T>
PromptError Convert(const std::string& answer, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    // Lowercasing first makes "Y" and "YES" count as well.
    const std::string a = ToLower(answer);
    if (a == "y" || a == "yes") out = true;
    else if (a == "n" || a == "no") out = false;
    else return ErrInputNotBool;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = answer;
  } else if constexpr (std::is_floating_point_v<T>) {
    const auto v = ParseFloat(answer);
    if (!v) return ErrInputNotFloatNumber;
    // A finite answer too large for the variable would silently become infinite.
    if (std::isfinite(*v) && std::fabs(*v) > static_cast<double>(std::numeric_limits<T>::max())) {
      return ErrInputOutOfRange;
    }
    // For a float, "1e39" has been refused by now, being above the maximum of about 3.4e38. A
    // typed "inf" or "nan" is not finite, so it skips that check and is stored as such.
    out = static_cast<T>(*v);
  } else if constexpr (std::is_signed_v<T>) {
    const auto v = ParseSigned(answer);
    if (!v) return ErrInputNotNumber;
    // A value outside the variable's width would otherwise be stored truncated.
    if (*v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return ErrInputOutOfRange;
    // The cast cannot lose anything after the range check: "300" for a signed char parses, exceeds
    // 127 and has already returned.
    out = static_cast<T>(*v);
  } else {
    const auto v = ParseUnsigned(answer);
    if (!v) return ErrInputNotNumber;
    if (*v > std::numeric_limits<T>::max()) return ErrInputOutOfRange;
    out = static_cast<T>(*v);
  }
  return nullptr;
}

PromptError Store(const Destination& destination, const std::string& answer) {
  return VisitTarget<PromptError>(destination, [&](auto* p) -> PromptError {
    using P = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<P, std::any>) {
      PromptError err = ErrInputNotNumber;
      auto convert = [&](std::any& held, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        T value{};
        err = Convert(answer, value);
        if (!err) held = value;
      };
      VisitAnyKinds(*p, convert);
      return err;
    } else {
      return Convert(answer, *p);
    }
  });
}

template <class T>
std::string ValueText(const T& v) {
  if constexpr (std::is_same_v<T, float>) {
    // The shortest text that reads back as this float, not as its widened double.
    char buf[64];
    // 0.1f is written as "0.1" and read back as the double 0.1; widening it directly would show
    // 0.10000000149011612.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, end, d);
    return DefaultText(FmtArg(d));
  } else {
    return DefaultText(FmtArg(v));
  }
}

std::string CurrentText(const Destination& destination) {
  std::string text;
  VisitTarget<int>(destination, [&](auto* p) {
    using P = std::remove_pointer_t<decltype(p)>;
    if constexpr (std::is_same_v<P, std::any>) {
      auto show = [&](std::any& held, auto* tag) {
        text = ValueText(std::any_cast<const std::remove_pointer_t<decltype(tag)>&>(held));
      };
      VisitAnyKinds(*p, show);
    } else {
      text = ValueText(*p);
    }
    return 0;
  });

  return text;
}

// The yes/no variable behind the destination, if it is one.
const bool* BoolOf(const Destination& destination) {
  if (auto* b = std::get_if<bool*>(&destination.target())) return *b;
  // Given a pointer, std::any_cast returns null instead of throwing when the held type is not
  // bool, which is just the "not a yes/no" answer wanted.
  if (auto* a = std::get_if<std::any*>(&destination.target())) return std::any_cast<bool>(*a);
  return nullptr;
}

std::string RetryMessage(const PromptError& err) {
  if (err == ErrInputEmpty) return i18n::T("Please enter value.");
  if (err == ErrInputNotNumber) return i18n::T("Please enter a valid number.");
  if (err == ErrInputNotFloatNumber) return i18n::T("Please enter a valid floating number.");
  if (err == ErrInputNotBool) return i18n::T("Please enter 'y', 'n', 'yes' or 'no'.");
  // Errors from ValidateFunc and ErrInputOutOfRange end up here and are shown with their own text.
  return err->message;
}

}  // namespace

// The streams are kept as pointers, so both must outlive the prompt.
Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, std::istream& reader,
               std::ostream& writer, int readerFd)
    : message(std::move(message)),
      choices(std::move(choices)),
      options(std::move(options)),
      Reader(&reader),
      Writer(&writer),
      readerFd(readerFd) {}

PromptError Prompt::Resolve(Destination destination) {
  return choices.empty() ? resolveSingle(destination) : resolveChoice(destination);
}

PromptError Prompt::resolveSingle(const Destination& destination) {
  if (auto problem = CheckDestination(destination)) return MakePromptError(Format("%s (%v)", message, *problem));

  std::string question = message;
  if (!options.HideDefault) {
    if (const bool* b = BoolOf(destination)) {
      question += options.Required ? " [y/n]" : (*b ? " [Y/n]" : " [y/N]");
    } else if (!options.Required) {
      question = Format("%s (%v)", message, CurrentText(destination));
    }
  }

  for (;;) {
    auto answer = readAnswer(question);
    if (!answer) return MakePromptError(answer.error().message);
    PromptError err;
    if (!answer->empty()) {
      if (options.ValidateFunc) {
        Status valid = options.ValidateFunc(*answer);
        if (!valid) err = MakePromptError(valid.error().message);
      }
      if (!err) err = Store(destination, *answer);
    } else if (options.Required) {
      err = ErrInputEmpty;
    }
    if (!err) return nullptr;
    if (options.NoLoop) return err;
    *Writer << FailureColor(RetryMessage(err)) << "\n";
  }
}

PromptError Prompt::resolveChoice(const Destination& destination) {
  auto* const* text = std::get_if<std::string*>(&destination.target());
  if (text == nullptr) {
    const std::string what = std::holds_alternative<std::monostate>(destination.target())
                                 ? std::string("destination is missing")
                                 : "choices need a string destination, not " + KindOf(destination);
    return MakePromptError(Format("%s (%v)", message, what));
  }
  std::string& chosen = **text;

  std::string question = message;
  for (std::size_t i = 0; i < choices.size(); ++i) question += "\n" + Format("%d. %s", i + 1, choices[i]);
  question += i18n::T("\nEnter a number");
  if (!options.HideDefault && !options.Required) {
    std::size_t current = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == chosen) current = i + 1;
    }
    question += current > 0 ? Format(" (%d)", current) : std::string(" ()");
  }

  for (;;) {
    auto answer = readAnswer(question);
    if (!answer) return MakePromptError(answer.error().message);
    PromptError err;
    std::uint64_t number = 0;
    if (!answer->empty()) {
      const auto parsed = ParseSigned(*answer);
      if (!parsed) err = ErrInputNotNumber;
      else if (*parsed < 1 || static_cast<std::uint64_t>(*parsed) > choices.size()) err = ErrInputOutOfRange;
      else number = static_cast<std::uint64_t>(*parsed);
    } else if (options.Required) {
      err = ErrInputEmpty;
    }
    if (!err) {
      if (number > 0) chosen = choices[number - 1];
      return nullptr;
    }
    if (options.NoLoop) return err;
    *Writer << FailureColor(i18n::T("Please enter a number between 1 to {{.Count}}.",
                                    {{"Count", std::to_string(choices.size())}}))
            << "\n";
  }
}

Result<std::string> Prompt::readAnswer(const std::string& question) {
  const bool terminal = console::IsTerminal(readerFd);
  // Echo goes off before the question shows, so nothing typed after it is echoed.
  std::optional<Result<std::unique_ptr<console::HiddenInput>>> hidden;
  if (options.HideInput && terminal) hidden = console::HiddenInput::Open(readerFd);

  *Writer << question << PromptColor(">") << " ";
  Writer->flush();

  if (options.HideInput) {
    Result<std::string> line = Error{""};
    if (hidden) {
      line = *hidden ? (**hidden)->ReadLine() : Result<std::string>(hidden->error());
      hidden.reset();
    } else {
      line = readLine();
    }
    *Writer << "\n";
    Writer->flush();
    return line;
  }

  auto line = readLine();
  if (line && !terminal) {
    *Writer << *line << "\n";
    Writer->flush();
  }
  return line;
}

Result<std::string> Prompt::readLine() {
  std::string collected;
  char c = 0;
  while (Reader->get(c)) {
    // A line counts only once its '\n' arrives; input that ends sooner gives the error below,
    // whatever was collected.
    if (c == '\n') return std::string(TrimSpace(collected));
    collected += c;
  }
  if (Reader->eof()) return Error{"EOF"};
  return Error{"cannot read the input"};
}

}  // namespace kf::terminal
