#pragma once
// The handlers of the Cluster command group and what they share: the values the
// group's common frame works out once per run.
#include <string>
#include <vector>

#include "plugin/commands/yaml_config.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/common/result.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// One run of a Cluster command after the common frame.
struct ClusterRun {
  terminal::UI& ui;
  sdk::PluginContext& context;
  resources::HaldenEndpoint& endpoint;
  cli::Context& cli;
  bool dedicated = false;  // the account is a dedicated-environment one
  bool json = false;       // --json
  bool silent = false;     // -s
  const std::vector<std::string>& args;
};

void ListClusters(ClusterRun& run);      // clusters
void GetClusterDetails(ClusterRun& run);  // cluster-get
void CreateCluster(ClusterRun& run);      // cluster-create
void UpdateCluster(ClusterRun& run);      // cluster-update
void RemoveCluster(ClusterRun& run);      // cluster-rm
void ListKubeVersions(ClusterRun& run);   // kube-versions
void ConfigureCluster(ClusterRun& run);   // cluster-config
void CreateClusterSubnet(ClusterRun& run);      // cluster-subnet-create
void AddClusterSubnet(ClusterRun& run);         // cluster-subnet-add
void AddClusterUserSubnet(ClusterRun& run);     // cluster-user-subnet-add
void RemoveClusterUserSubnet(ClusterRun& run);  // cluster-user-subnet-rm
void GetLoggingConfigs(ClusterRun& run);        // logging-config-get
void CreateLoggingConfig(ClusterRun& run);      // logging-config-create
void UpdateLoggingConfig(ClusterRun& run);      // logging-config-update
void RemoveLoggingConfig(ClusterRun& run);      // logging-config-rm

// Asks the storage and removal questions and removes `cluster`; the removal call's
// error, if any.
Status DeleteCluster(resources::HaldenEndpoint& endpoint, const std::string& cluster, const cli::Context& cliContext,
                     terminal::UI& ui);

// The --file settings of cluster-create and worker-add: an empty record without the
// flag; a file that cannot be read or decoded ends the command.
YamlConfig ReadYamlFileFlag(const cli::Context& cliContext, terminal::UI& ui);

// "* " and the update advice for `targetVersion`, in the advisory colour.
std::string ClusterUpdateAdvice(const std::string& targetVersion);

}  // namespace kf::plugin::commands
