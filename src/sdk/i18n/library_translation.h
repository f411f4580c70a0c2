#pragma once
// The library's translation function: looks a message up by its id (the English
// source wording) and fills {{.Name}} placeholders from named values.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sdk/i18n/catalogue.h"
#include "sdk/resources/assets.h"

namespace kf::i18n {

using Values = std::map<std::string, std::string>;
using TranslateFunc = std::function<std::string(std::string_view id, const Values& values)>;

// Fills every {{.Name}} in `text` with the value named Name; unknown names are left as written.
std::string FillPlaceholders(std::string_view text, const Values& values);

// T over one catalogue: its text for the id (the id itself when it has none), placeholders filled.
TranslateFunc Translator(Catalogue messages);
// The same over a catalogue compiled into the program, which must outlive the function.
TranslateFunc CompiledTranslator(const CompiledCatalogue& messages);

// The library catalogue (asset name) that serves `locale` among `assetNames`, by the
// most specific language-tag prefix that some catalogue's locale begins with.
std::optional<std::string> MatchLibraryCatalogue(std::string_view locale, const std::vector<std::string>& assetNames);

// The library T for the first usable locale of `locales` ("en_US" and no match give
// English). A catalogue that cannot be read or parsed is an error.
Result<TranslateFunc> LoadTfunc(const std::vector<std::string>& locales,
                                std::span<const resources::EmbeddedFile> files);

// LoadTfunc over the embedded catalogues; a damaged catalogue raises the run's failure.
TranslateFunc Tfunc(const std::vector<std::string>& locales);

// The process-wide library T: English until the host run installs another.
std::string T(std::string_view id, const Values& values = {});
void SetT(TranslateFunc fn);

}  // namespace kf::i18n
