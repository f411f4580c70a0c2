#pragma once
// Every command handler, under the file that defines it; the command table
// (plugin/models/command_table.cpp) binds them to command names.
#include "plugin/commands/command_run.h"

namespace kf::plugin::commands {

// alb.cpp
void ListALBTypes(CommandRun& run);
void ListALBs(CommandRun& run);
void GetALB(CommandRun& run);
void ConfigureALB(CommandRun& run);

// auth.cpp
void APIEndpointCommand(CommandRun& run);
void ResetAPIKey(CommandRun& run);
void SetCredentials(CommandRun& run);
void UnsetCredentials(CommandRun& run);

// cluster_config.cpp
void ConfigureCluster(CommandRun& run);

// cluster_create.cpp
void CreateCluster(CommandRun& run);

// cluster_list.cpp
void ListClusters(CommandRun& run);
void GetClusterDetails(CommandRun& run);

// cluster_rm.cpp
void RemoveCluster(CommandRun& run);

// cluster_update.cpp
void UpdateCluster(CommandRun& run);

// init.cpp
void InitEndpoint(CommandRun& run);

// kube_versions.cpp
void ListKubeVersions(CommandRun& run);

// logging_config.cpp
void GetLoggingConfigs(CommandRun& run);
void CreateLoggingConfig(CommandRun& run);
void UpdateLoggingConfig(CommandRun& run);
void RemoveLoggingConfig(CommandRun& run);

// messages.cpp
void ShowMessages(CommandRun& run);

// resource_infrastructure.cpp
void ListLocations(CommandRun& run);
void ListMachineTypes(CommandRun& run);
void ListVLANs(CommandRun& run);
void ListSubnets(CommandRun& run);

// service_binding.cpp
void BindService(CommandRun& run);
void UnbindService(CommandRun& run);
void ListClusterServices(CommandRun& run);

// subnet.cpp
void CreateClusterSubnet(CommandRun& run);
void AddClusterSubnet(CommandRun& run);
void AddClusterUserSubnet(CommandRun& run);
void RemoveClusterUserSubnet(CommandRun& run);

// webhook.cpp
void CreateWebhook(CommandRun& run);

// worker_actions.cpp
void RebootWorkers(CommandRun& run);
void ReloadWorkers(CommandRun& run);
void RemoveWorkers(CommandRun& run);
void UpdateWorkers(CommandRun& run);

// worker_add.cpp
void AddWorkers(CommandRun& run);

// worker_list.cpp
void ListWorkers(CommandRun& run);
void GetWorkerDetails(CommandRun& run);

}  // namespace kf::plugin::commands
