/*
 * Builds flag declarations and turns them into the forms that parsing and help need. The declared
 * text is split into names anew on each call, and the help line is built from that same split, so
 * both follow the one `name` string.
 */
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "sdk/cli/cli.h"

#include "base/strings.h"

namespace kf::cli {

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  std::size_t start = 0;
  // For "namespace, n" the comma at 9 ends the first name, the end at 12 closes the second, and
  // start becomes 13, which stops the loop.
  while (start <= name.size()) {
    auto comma = name.find(',', start);
    if (comma == std::string::npos) comma = name.size();
    std::string part = std::string(TrimBlanks(std::string_view(name).substr(start, comma - start)));
    if (!part.empty()) names.push_back(std::move(part));
    start = comma + 1;
  }
  return names;
}

std::string Flag::HelpLine() const {
  std::string line;
  for (const auto& n : Names()) {
    if (!line.empty()) line += ", ";
    line += (n.size() == 1 ? "-" : "--") + n;
    if (kind != FlagKind::Bool) line += " value";
  }
  // The tab ends the cell that AlignTabs pads, so the usage texts line up below each other.
  line += "\t" + usage;
  // An integer default is shown even when it is 0; a text default is not shown.
  if (kind == FlagKind::Int) line += " (default: " + std::to_string(intValue) + ")";
  return line;
}

Flag BoolFlag(std::string name, std::string usage) {
  return Flag{FlagKind::Bool, std::move(name), std::move(usage), "", 0};
}

Flag StringFlag(std::string name, std::string usage, std::string value) {
  return Flag{FlagKind::String, std::move(name), std::move(usage), std::move(value), 0};
}

Flag IntFlag(std::string name, std::string usage, std::int64_t value) {
  return Flag{FlagKind::Int, std::move(name), std::move(usage), "", value};
}

Flag HelpFlag() { return BoolFlag("help, h", "show help"); }

Flag VersionFlag() { return BoolFlag("version, v", "print the version"); }

// The whole text must match, so "yes", "tRUE" and an empty text give nullopt.
std::optional<bool> ParseBool(const std::string& text) {
  static const char* const kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static const char* const kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (const char* t : kTrue)
    if (text == t) return true;
  for (const char* f : kFalse)
    if (text == f) return false;
  return std::nullopt;
}

}  // namespace kf::cli
