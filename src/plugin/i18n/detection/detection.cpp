/*
 * Turns POSIX locale names into hyphenated form and takes the language as the text before the
 * first hyphen, or the whole locale without one.
 */
#include "plugin/i18n/detection/detection.h"

namespace kf::plugin::i18n::detection {

std::string LocaleFromPosixName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "";
  std::string out(name);
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

std::string SystemLocaleDetector::DetectLanguage() const {
  std::string locale = DetectLocale();
  return locale.substr(0, locale.find('-'));
}

}  // namespace kf::plugin::i18n::detection
