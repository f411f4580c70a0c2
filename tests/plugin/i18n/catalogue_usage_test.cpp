// Every message id the code passes to the plugin's T exists in the English
// catalogue; an id that drifts silently stops translating its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "plugin/commands/command_rows.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> EnglishIds() {
  std::ifstream f(fs::path(KF_SOURCE_DIR) / "src/plugin/i18n/resources/en_US.all.json");
  std::stringstream ss;
  ss << f.rdbuf();
  std::set<std::string> ids;
  for (const auto& e : nlohmann::json::parse(ss.str())) ids.insert(e["id"].get<std::string>());
  return ids;
}

// The C++ string literal at the start of `text` (adjacent literals joined), unescaped.
std::string Literal(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '"') break;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        char c = text[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        out += text[i];
      }
    }
    ++i;
  }
  return out;
}

// The help template's and the namespace's ids are literal T calls, checked below.
TEST(CatalogueUsage, CommandRowTextsAreCatalogued) {
  auto ids = EnglishIds();
  for (const auto& row : kf::plugin::commands::CommandRows()) {
    EXPECT_TRUE(ids.count(std::string(row.description))) << row.name << ": " << row.description;
    for (const auto& flag : row.flags)
      EXPECT_TRUE(ids.count(std::string(flag.usage))) << row.name << " --" << flag.name << ": " << flag.usage;
  }
}

// Messages the English catalogue deliberately has no entry for: their id is the text.
const std::set<std::string> kUncatalogued = {
    "Execute `worker-get` for more details on error status.",
    "Unable to get the service key",
};

TEST(CatalogueUsage, LiteralIdsInThePluginSourcesAreCatalogued) {
  auto ids = EnglishIds();
  for (const auto& id : kUncatalogued) EXPECT_FALSE(ids.count(id)) << "now catalogued: " << id;
  ids.insert(kUncatalogued.begin(), kUncatalogued.end());
  // calls of the plugin's T with a literal id: T("...") or i18n::T("...")
  static const std::regex call(R"((^|[^A-Za-z0-9_])T\()");
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KF_SOURCE_DIR) / "src/plugin")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream f(entry.path());
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      std::size_t start = static_cast<std::size_t>(it->position() + it->length());
      std::string id = Literal(text.substr(start, 2000));
      if (id.empty()) continue;  // an id passed through a variable
      ++checked;
      EXPECT_TRUE(ids.count(id)) << entry.path().filename() << ": " << id;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
