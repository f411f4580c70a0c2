/*
 * Picks the plugin's locale and supplies the translation function for it. Init passes ChooseLocale
 * a test for compiled catalogues, and ChooseLocale maps the host's or the detected locale onto a
 * supported one. Init only returns the resulting function: T goes on using the ids as texts until
 * SetT has stored it.
 */
#include "plugin/i18n/plugin_translation.h"

#include <algorithm>

#include "base/strings.h"
#include "plugin/i18n/resources.h"

namespace kf::plugin::i18n {
namespace {

kf::i18n::TranslateFunc& Current() {
  static kf::i18n::TranslateFunc fn;
  return fn;
}

// supportedLocale, then defaultLocaleForLang of the language part.
std::optional<std::string> MapToSupported(std::string_view locale, std::string_view language) {
  if (auto s = supportedLocale(locale)) return s;
  return defaultLocaleForLang(language);
}

}  // namespace

std::optional<std::string> supportedLocale(std::string_view text) {
  std::string t(text);
  // The supported names use underscores, so "pt-br" becomes "pt_br" and matches pt_BR once case is
  // ignored. Only the first dash is replaced.
  if (auto dash = t.find('-'); dash != std::string::npos) t[dash] = '_';
  t = ToLower(t);
  for (auto entry : SUPPORTED_LOCALES)
    if (ToLower(entry) == t) return std::string(entry);
  // Chinese regions have no entries of their own and are mapped to a script instead.
  if (t == "zh_cn" || t == "zh_sg") return "zh_Hans";
  if (t == "zh_hk" || t == "zh_tw") return "zh_Hant";
  return std::nullopt;
}

std::optional<std::string> defaultLocaleForLang(std::string_view language) {
  std::string lang = ToLower(language);
  if (lang.size() != 2) return std::nullopt;
  // The first entry wins: "zh" yields zh_Hans because it stands before zh_Hant, so the order of
  // the array matters.
  for (auto entry : SUPPORTED_LOCALES)
    if (ToLower(entry.substr(0, 2)) == lang) return std::string(entry);
  return std::nullopt;
}

std::string CataloguePath(std::string_view locale) {
  return "plugin/i18n/resources/" + std::string(locale) + ".all.json";
}

std::string ChooseLocale(std::string_view hostLocale, const Detector& detector,
                         const std::function<bool(std::string_view locale)>& hasCatalogue) {
  std::string locale;
  if (!hostLocale.empty()) {
    locale = std::string(hostLocale);
    // A host locale that has a catalogue is kept exactly as spelled, without any mapping.
    if (hasCatalogue(locale)) return locale;
    // A host locale the plugin has no catalogue for (ja_JP): treat it like a detected one.
    std::string lang = locale.substr(0, locale.find_first_of("_-"));
    // For ja_JP the full name matches no entry, but its language part "ja" leads to ja_JA.
    locale = MapToSupported(locale, lang).value_or("en_US");
  } else {
    locale = MapToSupported(detector.DetectLocale(), detector.DetectLanguage()).value_or("en_US");
  }
  // The en_US returned here is not checked itself, which is why Init still tests the lookup for
  // null.
  return hasCatalogue(locale) ? locale : "en_US";
}

kf::i18n::TranslateFunc Init(std::string_view hostLocale, const Detector& detector) {
  // The compiled form: nothing to decompress or parse on every start.
  const auto catalogues = CompiledPluginCatalogues();
  auto find = [&catalogues](std::string_view locale) -> const kf::i18n::CompiledCatalogue* {
    const std::string path = CataloguePath(locale);
    // The names are compared exactly, case included.
    for (const auto& catalogue : catalogues)
      if (path == catalogue.name) return &catalogue;
    return nullptr;
  };
  auto has = [&find](std::string_view locale) { return find(locale) != nullptr; };
  if (const auto* catalogue = find(ChooseLocale(hostLocale, detector, has)))
    return kf::i18n::CompiledTranslator(*catalogue);
  // Only a damaged build gets here; the ids are the English source texts.
  return kf::i18n::Translator({});
}

Result<std::string> Asset(std::string_view name) { return kf::resources::AssetIn(EmbeddedPluginFiles(), name); }
std::vector<std::string> AssetNames() { return kf::resources::AssetNamesIn(EmbeddedPluginFiles()); }

std::string T(std::string_view id, const Values& values) {
  if (Current()) return Current()(id, values);
  return kf::i18n::FillPlaceholders(id, values);
}

void SetT(kf::i18n::TranslateFunc fn) { Current() = std::move(fn); }

}  // namespace kf::plugin::i18n
