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
  nlohmann::json doc;
  std::string elsewhere;  // a number out of range in another key does not hide the locale
  if (!model::ParseJSON(ss.str(), doc, nullptr, &elsewhere) || !doc.is_object()) return "";
  auto exact = doc.find("Locale");
  if (exact != doc.end()) return exact->is_string() ? exact->get<std::string>() : "";
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (model::KeyFoldEqual(it.key(), "Locale")) return it->is_string() ? it->get<std::string>() : "";
  }
  return "";
}

}  // namespace kf::configuration
