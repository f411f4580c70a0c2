#pragma once
// Settings of the token service clients: rows of the one settings table
// (sdk/common/settings_table.h), each replaced by the environment variable
// KUBEFORGE_<NAME> when that is set and not empty.
#include <string>
#include <string_view>
#include <vector>

namespace kf::authentication {

struct Setting {
  std::string_view name;  // KUBEFORGE_ is prepended for the environment variable
  std::string_view defaultValue;
};

inline constexpr std::string_view kIAMClientIDSetting = "IAM_CLIENT_ID";
inline constexpr std::string_view kIAMClientSecretSetting = "IAM_CLIENT_SECRET";
inline constexpr std::string_view kUAAClientIDSetting = "UAA_CLIENT_ID";
inline constexpr std::string_view kUAAClientSecretSetting = "UAA_CLIENT_SECRET";
// When set, the IAM address used instead of the one derived from the API endpoint.
inline constexpr std::string_view kIAMEndpointSetting = "IAM_ENDPOINT";

const std::vector<Setting>& Settings();

// The setting's current value; unknown names give "".
std::string SettingValue(std::string_view name);

struct ClientIdentity {
  std::string ID;
  std::string Secret;
};

ClientIdentity IAMClientIdentity();
ClientIdentity UAAClientIdentity();

}  // namespace kf::authentication
