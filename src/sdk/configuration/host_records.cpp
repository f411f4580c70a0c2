#include "sdk/configuration/host_records.h"

#include "model/record.h"
#include "sdk/common/settings_table.h"

namespace kf::configuration {

CIRConfigData NewCIRConfigData() {
  CIRConfigData d;
  d.PluginRepos = std::vector<PluginRepo>{{"Cirrane", SettingValue(Setting::CirranePluginRepoURL)}};
  return d;
}

CFConfigData NewCFConfigData() {
  CFConfigData d;
  d.UAAOAuthClient = SettingValue(Setting::UAAOAuthClient);
  d.UAAOAuthClientSecret = SettingValue(Setting::UAAOAuthClientSecret);
  d.PluginRepos = std::vector<PluginRepo>{{"CF-Community", SettingValue(Setting::CFCommunityPluginRepoURL)}};
  return d;
}

Result<std::string> CIRConfigData::Marshal() { return model::MarshalIndent(*this, "", "  "); }

Status CIRConfigData::Unmarshal(std::string_view bytes) { return model::DecodeJSON(bytes, *this); }

Result<std::string> CFConfigData::Marshal() {
  ConfigVersion = CurrentVersion;
  return model::MarshalIndent(*this, "", "  ");
}

Status CFConfigData::Unmarshal(std::string_view bytes) {
  if (Status s = model::DecodeJSON(bytes, *this); !s) return s;
  // An older or unknown format is not trusted: start over from the defaults.
  if (ConfigVersion != CurrentVersion) *this = NewCFConfigData();
  return Status::Ok();
}

}  // namespace kf::configuration
