#include <cstdlib>

#include "plugin/i18n/detection/detection.h"

namespace kf::plugin::i18n::detection {

SystemLocaleDetector::SystemLocaleDetector()
    : getenv_([](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
      }) {}

SystemLocaleDetector::SystemLocaleDetector(Getenv getenv) : getenv_(std::move(getenv)) {}

std::string SystemLocaleDetector::DetectLocale() const {
  // The first variable that is set and not empty decides, as for the C library.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = getenv_(name);
    if (value && !value->empty()) return LocaleFromPosixName(*value);
  }
  return "";
}

}  // namespace kf::plugin::i18n::detection
