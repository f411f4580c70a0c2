#include "sdk/plugin/metadata.h"

namespace kf::sdk::plugin {
namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\n\r\v\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string Namespace::ParentName() const {
  auto i = Name.rfind(' ');
  return i == std::string::npos ? "" : Name.substr(0, i);
}

std::string Command::FullName() const { return Trim(Namespace + " " + Name); }

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  if (!Alias.empty()) names.push_back(Trim(Namespace + " " + Alias));
  return names;
}

std::string EncodeMetadata(const PluginMetadata& m) { return model::Marshal(m); }

}  // namespace kf::sdk::plugin
