#include <cerrno>
#include <cstdlib>
#include <limits>

#include "sdk/cli/cli.h"

namespace kf::cli {

namespace {

std::string trimBlanks(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  const auto end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= name.size()) {
    auto comma = name.find(',', start);
    if (comma == std::string::npos) comma = name.size();
    std::string part = trimBlanks(name.substr(start, comma - start));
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
  line += "\t" + usage;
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

std::optional<bool> ParseBool(const std::string& text) {
  static const char* const kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static const char* const kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (const char* t : kTrue)
    if (text == t) return true;
  for (const char* f : kFalse)
    if (text == f) return false;
  return std::nullopt;
}

std::optional<std::int64_t> ParseInt(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (text.size() - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (text.size() - i >= 2 && text[i] == '0') {
    base = 8;
    i += 1;
  }
  if (i >= text.size()) return std::nullopt;
  // Accumulate the magnitude unsigned so that the most negative value fits.
  const std::uint64_t limit = negative
      ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
      : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int d = digitValue(text[i]);
    if (d >= base) return std::nullopt;
    if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
      return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace kf::cli
