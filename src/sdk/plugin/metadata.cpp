#include "sdk/plugin/metadata.h"

#include "base/strings.h"
#include "model/record_write.h"

namespace kf::sdk::plugin {
std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string Namespace::ParentName() const {
  // Cuts at the last blank, so "a b c" gives "a b".
  auto i = Name.rfind(' ');
  return i == std::string::npos ? "" : Name.substr(0, i);
}

// Trimming drops the blank left by an empty part: "" and "push" give "push".
std::string Command::FullName() const { return std::string(TrimSpace(Namespace + " " + Name)); }

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  if (!Alias.empty()) names.push_back(std::string(TrimSpace(Namespace + " " + Alias)));
  return names;
}

std::string EncodeMetadata(const PluginMetadata& m) { return model::Marshal(m); }

}  // namespace kf::sdk::plugin
