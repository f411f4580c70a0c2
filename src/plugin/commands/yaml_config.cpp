#include "plugin/commands/yaml_config.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace kf::plugin::commands {
namespace {

std::string Where(const YAML::Node& n) { return "line " + std::to_string(n.Mark().line + 1); }

// Scalars are read the way the YAML types say: a text field takes any scalar, a
// boolean only true/false spellings, the count only integers.
void ReadText(const YAML::Node& v, std::string& out, std::vector<std::string>& errors) {
  if (v.IsNull()) return;
  if (!v.IsScalar()) {
    errors.push_back(Where(v) + ": cannot unmarshal a non-scalar value into a text");
    return;
  }
  out = v.Scalar();
}

void ReadBool(const YAML::Node& v, bool& out, std::vector<std::string>& errors) {
  if (v.IsNull()) return;
  bool b = false;
  if (!v.IsScalar() || !YAML::convert<bool>::decode(v, b)) {
    errors.push_back(Where(v) + ": cannot unmarshal `" + (v.IsScalar() ? v.Scalar() : "") + "` into a boolean");
    return;
  }
  out = b;
}

void ReadInt(const YAML::Node& v, std::int64_t& out, std::vector<std::string>& errors) {
  if (v.IsNull()) return;
  std::int64_t i = 0;
  if (!v.IsScalar() || !YAML::convert<std::int64_t>::decode(v, i)) {
    errors.push_back(Where(v) + ": cannot unmarshal `" + (v.IsScalar() ? v.Scalar() : "") + "` into an integer");
    return;
  }
  out = i;
}

bool StartsToken(std::string_view line, std::size_t i) {
  if (i == 0) return true;
  char p = line[i - 1];
  return p == ' ' || p == '\t' || p == '[' || p == '{' || p == ',' || p == ':' || p == '-';
}

// Counts the flow brackets of one line outside quotes and comments, updating
// `flow`; `quote` carries an open quoted scalar over to the next line.
void ScanFlow(std::string_view line, int& flow, char& quote, int& deepest, int base) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote != 0) {
      if (quote == '"' && c == '\\') ++i;
      else if (c == quote) {
        if (quote == '\'' && i + 1 < line.size() && line[i + 1] == '\'') ++i;  // '' is an escaped quote
        else quote = 0;
      }
      continue;
    }
    if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return;
    if ((c == '"' || c == '\'') && StartsToken(line, i)) quote = c;
    else if (c == '[' || c == '{') deepest = std::max(deepest, base + ++flow);
    else if ((c == ']' || c == '}') && flow > 0) --flow;
  }
}

// yaml-cpp recurses once per level of nesting, so the depth is bounded before it
// sees the text: block levels by indentation (a "- " or "? " entry opens one
// more), plus flow brackets. An over-estimate only for odd block scalars.
std::optional<std::string> NestingTooDeep(std::string_view text) {
  std::vector<std::size_t> indents;  // columns of the open block levels
  int flow = 0;
  char quote = 0;
  std::size_t lineNo = 0;
  for (std::size_t start = 0; start <= text.size(); ++lineNo) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    int deepest = 0;
    if (flow == 0 && quote == 0) {
      std::size_t col = line.find_first_not_of(" \t\r");
      if (col == std::string_view::npos || line[col] == '#') continue;
      while (!indents.empty() && indents.back() > col) indents.pop_back();
      if (indents.empty() || indents.back() < col) indents.push_back(col);
      while (col + 1 < line.size() && (line[col] == '-' || line[col] == '?') &&
             (line[col + 1] == ' ' || line[col + 1] == '\t')) {
        col = line.find_first_not_of(" \t", col + 1);
        if (col == std::string_view::npos) break;
        indents.push_back(col);
      }
    }
    deepest = static_cast<int>(indents.size());
    ScanFlow(line, flow, quote, deepest, static_cast<int>(indents.size()));
    if (deepest > kMaxYamlDepth) {
      return "yaml: line " + std::to_string(lineNo + 1) + ": nesting deeper than " + std::to_string(kMaxYamlDepth) +
             " levels";
    }
  }
  return std::nullopt;
}

}  // namespace

Result<YamlConfig> ParseYamlConfig(const std::string& text) {
  if (auto deep = NestingTooDeep(text)) return Error{*deep};
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    return Error{"yaml: " + std::string(e.what())};
  }
  YamlConfig c;
  if (root.IsNull()) return c;
  if (!root.IsMap()) return Error{"yaml: the file must hold a mapping of settings"};
  std::vector<std::string> errors;
  for (const auto& kv : root) {
    if (!kv.first.IsScalar()) continue;
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (key == "name") ReadText(v, c.Name, errors);
    else if (key == "cluster") ReadText(v, c.Cluster, errors);
    else if (key == "location") ReadText(v, c.DataCenter, errors);
    else if (key == "no-subnet") ReadBool(v, c.NoSubnet, errors);
    else if (key == "machine-type") ReadText(v, c.MachineType, errors);
    else if (key == "private-vlan") ReadText(v, c.PrivateVlan, errors);
    else if (key == "public-vlan") ReadText(v, c.PublicVlan, errors);
    else if (key == "hardware") ReadText(v, c.Isolation, errors);
    else if (key == "workerNum") ReadInt(v, c.WorkerNum, errors);
    else if (key == "kube-version") ReadText(v, c.KubeVersion, errors);
  }
  if (!errors.empty()) {
    std::string msg = "yaml: unmarshal errors:";
    for (const auto& e : errors) msg += "\n  " + e;
    return Error{msg};
  }
  return c;
}

}  // namespace kf::plugin::commands
