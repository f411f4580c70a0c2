#pragma once
// The plugin's embedded catalogues: "plugin/i18n/resources/<locale>.all.json".
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sdk/i18n/catalogue.h"
#include "sdk/resources/assets.h"

namespace kf::plugin::i18n {

std::span<const kf::resources::EmbeddedFile> EmbeddedPluginFiles();  // generated at build time
// The same catalogues compiled into lookup tables, in the same order (generated too).
std::span<const kf::i18n::CompiledCatalogue> CompiledPluginCatalogues();
Result<std::string> Asset(std::string_view name);
std::vector<std::string> AssetNames();

}  // namespace kf::plugin::i18n
