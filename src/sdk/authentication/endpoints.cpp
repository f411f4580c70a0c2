#include "sdk/authentication/endpoints.h"

#include <cstdlib>

namespace kf::authentication {

const std::vector<Setting>& Settings() {
  // The host CLI's and the Cloud Foundry client's public identities.
  static const std::vector<Setting> table = {
      {kIAMClientIDSetting, "cir"},
      {kIAMClientSecretSetting, "cir"},
      {kUAAClientIDSetting, "cf"},
      {kUAAClientSecretSetting, ""},
      {kIAMEndpointSetting, ""},
  };
  return table;
}

std::string SettingValue(std::string_view name) {
  std::string variable = "KUBEFORGE_" + std::string(name);
  if (const char* value = std::getenv(variable.c_str())) return value;
  for (const auto& s : Settings()) {
    if (s.name == name) return std::string(s.defaultValue);
  }
  return {};
}

ClientIdentity IAMClientIdentity() {
  return {SettingValue(kIAMClientIDSetting), SettingValue(kIAMClientSecretSetting)};
}

ClientIdentity UAAClientIdentity() {
  return {SettingValue(kUAAClientIDSetting), SettingValue(kUAAClientSecretSetting)};
}

}  // namespace kf::authentication
