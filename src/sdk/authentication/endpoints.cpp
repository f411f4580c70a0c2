/*
 * Picks the token service clients' rows out of the shared settings table and pairs them into
 * client identities for the IAM and UAA services.
 */
#include "sdk/authentication/endpoints.h"

#include "sdk/common/settings_table.h"

namespace kf::authentication {

// Built on the first call and kept for the life of the process. Rows follow the order of the name
// list, and a name with no row in the shared table is left out.
const std::vector<Setting>& Settings() {
  // A view of the rows of the one settings table that the token service reads.
  static const std::vector<Setting> table = [] {
    std::vector<Setting> rows;
    for (std::string_view name : {kIAMClientIDSetting, kIAMClientSecretSetting, kUAAClientIDSetting,
                                  kUAAClientSecretSetting, kIAMEndpointSetting}) {
      for (const auto& e : SettingsTable()) {
        if (e.name == name) rows.push_back({e.name, e.fallback});
      }
    }
    return rows;
  }();
  return table;
}

std::string SettingValue(std::string_view name) {
  auto setting = SettingByName(name);
  return setting ? SettingValue(*setting) : std::string();
}

ClientIdentity IAMClientIdentity() {
  return {SettingValue(kIAMClientIDSetting), SettingValue(kIAMClientSecretSetting)};
}

ClientIdentity UAAClientIdentity() {
  return {SettingValue(kUAAClientIDSetting), SettingValue(kUAAClientSecretSetting)};
}

}  // namespace kf::authentication
