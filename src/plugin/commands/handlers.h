#pragma once
// Every command handler, by family; the registry binds them to command names.
#include "plugin/commands/command_run.h"

namespace kf::plugin::commands {

void InitEndpoint(CommandRun& run);  // init

// auth.cpp
void APIEndpointCommand(CommandRun& run);  // api
void ResetAPIKey(CommandRun& run);         // api-key-reset
void SetCredentials(CommandRun& run);      // credentials-set
void UnsetCredentials(CommandRun& run);    // credentials-unset

// cluster_list.cpp
void ListClusters(CommandRun& run);       // clusters
void GetClusterDetails(CommandRun& run);  // cluster-get
void CreateCluster(CommandRun& run);      // cluster-create
void UpdateCluster(CommandRun& run);      // cluster-update
void RemoveCluster(CommandRun& run);      // cluster-rm
void ListKubeVersions(CommandRun& run);   // kube-versions
void ConfigureCluster(CommandRun& run);   // cluster-config

// subnet.cpp
void CreateClusterSubnet(CommandRun& run);      // cluster-subnet-create
void AddClusterSubnet(CommandRun& run);         // cluster-subnet-add
void AddClusterUserSubnet(CommandRun& run);     // cluster-user-subnet-add
void RemoveClusterUserSubnet(CommandRun& run);  // cluster-user-subnet-rm

// logging_config.cpp
void GetLoggingConfigs(CommandRun& run);    // logging-config-get
void CreateLoggingConfig(CommandRun& run);  // logging-config-create
void UpdateLoggingConfig(CommandRun& run);  // logging-config-update
void RemoveLoggingConfig(CommandRun& run);  // logging-config-rm

// worker_list.cpp, worker_add.cpp, worker_actions.cpp
void ListWorkers(CommandRun& run);       // workers
void GetWorkerDetails(CommandRun& run);  // worker-get
void AddWorkers(CommandRun& run);        // worker-add
void RebootWorkers(CommandRun& run);     // worker-reboot
void ReloadWorkers(CommandRun& run);     // worker-reload
void RemoveWorkers(CommandRun& run);     // worker-rm
void UpdateWorkers(CommandRun& run);     // worker-update

// resource_infrastructure.cpp
void ListLocations(CommandRun& run);     // locations
void ListMachineTypes(CommandRun& run);  // machine-types
void ListVLANs(CommandRun& run);         // vlans
void ListSubnets(CommandRun& run);       // subnets
void ShowMessages(CommandRun& run);      // messages (messages.cpp)

// service_binding.cpp
void BindService(CommandRun& run);          // cluster-service-bind
void UnbindService(CommandRun& run);        // cluster-service-unbind
void ListClusterServices(CommandRun& run);  // cluster-services

void CreateWebhook(CommandRun& run);  // webhook-create (webhook.cpp)

// alb.cpp
void ListALBTypes(CommandRun& run);  // alb-types
void ListALBs(CommandRun& run);      // albs
void GetALB(CommandRun& run);        // alb-get
void ConfigureALB(CommandRun& run);  // alb-configure

}  // namespace kf::plugin::commands
