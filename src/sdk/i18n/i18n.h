#pragma once
// The library's translation function: looks a message up by its id (the English
// source wording) and fills {{.Name}} placeholders from named values.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kf::i18n {

using Values = std::map<std::string, std::string>;
using TranslateFunc = std::function<std::string(std::string_view id, const Values& values)>;

// Fills every {{.Name}} in `text` with the value named Name; unknown names are left as written.
std::string FillPlaceholders(std::string_view text, const Values& values);

// The process-wide library T: English until the host run installs another.
std::string T(std::string_view id, const Values& values = {});
void SetT(TranslateFunc fn);

}  // namespace kf::i18n
