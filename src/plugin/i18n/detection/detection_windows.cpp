/*
 * Asks Windows for the user's locale name, then the system's, and narrows the first non-empty
 * answer to plain char text.
 */
#include <windows.h>

#include <cstdlib>

#include "plugin/i18n/detection/detection.h"

namespace kf::plugin::i18n::detection {
namespace {

std::string Narrow(const wchar_t* w) {
  std::string out;
  for (; *w; ++w) out += static_cast<char>(*w < 128 ? *w : '?');  // locale names are ASCII
  return out;
}

}  // namespace

SystemLocaleDetector::SystemLocaleDetector() = default;
SystemLocaleDetector::SystemLocaleDetector(Getenv getenv) : getenv_(std::move(getenv)) {}

std::string SystemLocaleDetector::DetectLocale() const {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  // The returned length counts the terminating null, so name[0] is what rules out an empty name.
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0 && name[0]) return Narrow(name);
  if (GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0 && name[0]) return Narrow(name);
  return "";
}

}  // namespace kf::plugin::i18n::detection
