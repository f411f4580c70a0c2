/*
 * Parses the whole host configuration to pick out its locale, answering "" on failure.
 */
#include "sdk/configuration/locale_peek.h"

#include <fstream>
#include <sstream>

#include "model/record.h"
#include "sdk/configuration/paths.h"

namespace kf::configuration {

std::string PeekHostLocale() {
  std::ifstream in(ConfigFilePath(), std::ios::binary);
  if (!in) return "";
  std::ostringstream ss;
  ss << in.rdbuf();
  // A number out of range in another key does not hide the locale.
  auto parsed = model::ParseJSON(ss.str());
  if (!parsed || !parsed->tree.is_object()) return "";
  const nlohmann::json& doc = parsed->tree;
  // An exact "Locale" key wins; keys that merely satisfy KeyFoldEqual are tried without one. The
  // first match decides, even when its value is not text.
  auto exact = doc.find("Locale");
  if (exact != doc.end()) return exact->is_string() ? exact->get<std::string>() : "";
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (model::KeyFoldEqual(it.key(), "Locale")) return it->is_string() ? it->get<std::string>() : "";
  }
  return "";
}

}  // namespace kf::configuration
