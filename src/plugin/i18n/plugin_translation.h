#pragma once
// The plugin's translation function, fixed once at program start.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/i18n/detection/detection.h"
#include "sdk/i18n/library_translation.h"

namespace kf::plugin::i18n {

using detection::Detector;
using kf::i18n::Values;

inline constexpr std::array<std::string_view, 10> SUPPORTED_LOCALES = {"de_DE", "en_US", "es_ES", "fr_FR",   "it_IT",
                                                                       "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// `text` as an entry of SUPPORTED_LOCALES ("pt-br" -> pt_BR, zh-TW -> zh_Hant), or nothing.
std::optional<std::string> supportedLocale(std::string_view text);
// The first supported locale of a two-letter language ("fr" -> fr_FR), or nothing.
std::optional<std::string> defaultLocaleForLang(std::string_view language);

// The asset name of a locale's plugin catalogue.
std::string CataloguePath(std::string_view locale);

// The plugin's locale: the host's when it names one, else the detected one mapped to a
// supported locale, else en_US. A locale without a catalogue (`hasCatalogue`) is mapped
// the same way, ending at en_US, so that an unknown host locale never stops the program.
std::string ChooseLocale(std::string_view hostLocale, const Detector& detector,
                         const std::function<bool(std::string_view locale)>& hasCatalogue);

// Chooses the locale over the embedded catalogues and returns its T. Run once at start;
// install the result with SetT.
kf::i18n::TranslateFunc Init(std::string_view hostLocale, const Detector& detector);

std::string T(std::string_view id, const Values& values = {});
void SetT(kf::i18n::TranslateFunc fn);

}  // namespace kf::plugin::i18n
