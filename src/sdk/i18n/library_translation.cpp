#include "sdk/i18n/library_translation.h"

#include <algorithm>
#include <memory>

#include <optional>

#include "base/strings.h"
#include "sdk/common/format.h"
#include "sdk/common/run_failure.h"

namespace kf::i18n {
namespace {

TranslateFunc& Current() {
  static TranslateFunc fn;
  return fn;
}

// "fr_CA" -> "fr-ca"; the Chinese regions map to their script tags.
std::string LanguageTag(std::string_view locale) {
  std::string tag = ToLower(locale);
  std::replace(tag.begin(), tag.end(), '_', '-');
  if (tag == "zh-cn" || tag == "zh-sg") return "zh-hans";
  if (tag == "zh-hk" || tag == "zh-tw") return "zh-hant";
  return tag;
}

constexpr std::string_view kSuffix = ".all.json";

}  // namespace

std::string FillPlaceholders(std::string_view text, const Values& values) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto open = text.find("{{.", i);
    if (open == std::string_view::npos) break;
    auto close = text.find("}}", open + 3);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 3, close - open - 3));
    auto it = values.find(name);
    if (it != values.end()) out += it->second;
    else out.append(text.substr(open, close + 2 - open));
    i = close + 2;
  }
  out.append(text.substr(i));
  return out;
}

TranslateFunc Translator(Catalogue messages) {
  auto shared = std::make_shared<const Catalogue>(std::move(messages));
  return [shared](std::string_view id, const Values& values) {
    auto it = shared->find(id);
    return FillPlaceholders(it != shared->end() ? std::string_view(it->second) : id, values);
  };
}

TranslateFunc CompiledTranslator(const CompiledCatalogue& messages) {
  return [&messages](std::string_view id, const Values& values) {
    return FillPlaceholders(Lookup(messages, id).value_or(id), values);
  };
}

std::optional<std::string> MatchLibraryCatalogue(std::string_view locale, const std::vector<std::string>& assetNames) {
  // Normalised catalogue locale ("zh-hans") -> asset name, in sorted order so that a
  // prefix matching several (zh) picks the first.
  std::map<std::string, std::string> available;
  for (const auto& name : assetNames) {
    std::string_view base = name;
    if (auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (!base.ends_with(kSuffix)) continue;
    base.remove_suffix(kSuffix.size());
    std::string key = ToLower(base);
    std::replace(key.begin(), key.end(), '_', '-');
    available.emplace(key, name);
  }
  const std::string tag = LanguageTag(locale);
  if (tag.empty()) return std::nullopt;
  std::vector<std::string> prefixes;
  for (std::size_t pos = tag.find('-'); pos != std::string::npos; pos = tag.find('-', pos + 1))
    prefixes.push_back(tag.substr(0, pos));
  prefixes.push_back(tag);
  std::sort(prefixes.begin(), prefixes.end());
  for (auto p = prefixes.rbegin(); p != prefixes.rend(); ++p) {
    for (const auto& [key, asset] : available)
      if (key.starts_with(*p)) return asset;
  }
  return std::nullopt;
}

Result<TranslateFunc> LoadTfunc(const std::vector<std::string>& locales,
                                std::span<const resources::EmbeddedFile> files) {
  const auto names = resources::AssetNamesIn(files);
  for (const auto& locale : locales) {
    if (locale.empty()) continue;
    if (locale == "en_US") break;
    auto asset = MatchLibraryCatalogue(locale, names);
    if (!asset) continue;
    auto bytes = resources::AssetIn(files, *asset);
    if (!bytes) return Error{Format("Could not load asset '%s': %s", *asset, bytes.error().message)};
    auto messages = ParseCatalogue(*bytes);
    if (!messages) return Error{Format("Could not load translations '%s': %s", *asset, messages.error().message)};
    return Translator(std::move(messages).value());
  }
  // English: every library translation equals its id.
  return Translator({});
}

TranslateFunc Tfunc(const std::vector<std::string>& locales) {
  auto fn = LoadTfunc(locales, resources::EmbeddedLibraryFiles());
  if (!fn) throw RunFailure(fn.error().message);
  return std::move(fn).value();
}

std::string T(std::string_view id, const Values& values) {
  if (Current()) return Current()(id, values);
  return FillPlaceholders(id, values);
}

void SetT(TranslateFunc fn) { Current() = std::move(fn); }

}  // namespace kf::i18n
