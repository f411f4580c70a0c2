#include "plugin/commands/yaml_config.h"

#include "sdk/configuration/file_io.h"

#include <yaml-cpp/yaml.h>


namespace kf::plugin::commands {
namespace {

std::string Where(const YAML::Node& n) {
  return "line " + std::to_string(n.Mark().line + 1);
}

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

}  // namespace

Result<YamlConfig> ParseYamlConfig(const std::string& text) {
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

Result<std::string> ReadWholeFile(const std::string& path) {
  std::string text;
  if (auto err = configuration::ReadWholeFile(path, text)) return Error{err->message};
  return text;
}

}  // namespace kf::plugin::commands
