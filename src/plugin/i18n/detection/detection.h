#pragma once
// The operating system's user locale.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kf::plugin::i18n::detection {

class Detector {
 public:
  virtual ~Detector() = default;
  // language-REGION (for example en-US), or empty when the system tells none.
  virtual std::string DetectLocale() const = 0;
  // The language part (for example en), or empty.
  virtual std::string DetectLanguage() const = 0;
};

// Reads the user's locale from the platform: LC_ALL, LC_MESSAGES, LANG (first one
// set) on POSIX systems; the user's (else the system's) default locale on Windows.
class SystemLocaleDetector : public Detector {
 public:
  using Getenv = std::function<std::optional<std::string>(const char* name)>;
  SystemLocaleDetector();
  // For tests: the environment lookup to use instead of the process environment.
  explicit SystemLocaleDetector(Getenv getenv);

  std::string DetectLocale() const override;
  std::string DetectLanguage() const override;

 private:
  Getenv getenv_;
};

// A POSIX locale name ("pt_BR.UTF-8", "sr_RS@latin") as language-REGION ("pt-BR");
// empty for "C", "POSIX" and the empty text.
std::string LocaleFromPosixName(std::string_view name);

}  // namespace kf::plugin::i18n::detection
