#pragma once
// The names of the API records (model/records.h) and of their lists, for headers
// that pass records along without reading them.
#include <vector>

namespace kf::model {

struct Addon;
struct SubnetConfigField;
struct VlanConfigField;
struct Cluster;
struct Worker;
struct WorkerConfig;
struct ClusterConfig;
struct UpdateMasterCommand;
struct UpdateWorkerCommand;
struct KubeVersion;
struct MachineType;
struct VLANProperties;
struct VLAN;
struct SubnetProperties;
struct Subnet;
struct UserSubnet;
struct ServiceBindRequest;
struct ServiceBindResponse;
struct ServiceUnbindResponse;
struct BoundService;
struct NamespaceConfig;
struct LoggingConfigExtension;
struct ALBConfig;
struct ClusterALB;
struct ClusterWebhook;
struct DedicatedConfig;
struct UserMessage;
struct CirraneConfig;
struct userError;
struct ErrorResponse;

using Clusters = std::vector<Cluster>;
using Workers = std::vector<Worker>;
using MachineTypes = std::vector<MachineType>;
using BoundServices = std::vector<BoundService>;
using KubeVersions = std::vector<KubeVersion>;

}  // namespace kf::model
