#pragma once
// The settings file given with --file to cluster-create and worker-add.
#include <cstdint>
#include <string>

#include "base/result.h"

namespace kf::plugin::commands {

struct YamlConfig {
  std::string Name;            // "name"
  std::string Cluster;         // "cluster"
  std::string DataCenter;      // "location"
  bool NoSubnet = false;       // "no-subnet"
  std::string MachineType;     // "machine-type"
  std::string PrivateVlan;     // "private-vlan"
  std::string PublicVlan;      // "public-vlan"
  std::string Isolation;       // "hardware"
  std::int64_t WorkerNum = 0;  // "workerNum"
  std::string KubeVersion;     // "kube-version"
};

// Deepest nesting accepted in the file, checked before the YAML parser runs.
inline constexpr int kMaxYamlDepth = 512;

// Decodes YAML text; unknown keys are ignored, missing ones stay empty.
Result<YamlConfig> ParseYamlConfig(const std::string& text);

}  // namespace kf::plugin::commands
