#pragma once
// The plugin's translation function, fixed once at program start.
#include <string>
#include <string_view>

#include "sdk/i18n/i18n.h"

namespace kf::plugin::i18n {

using kf::i18n::Values;

std::string T(std::string_view id, const Values& values = {});
void SetT(kf::i18n::TranslateFunc fn);

}  // namespace kf::plugin::i18n
