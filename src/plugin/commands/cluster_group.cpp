/*
 * Dispatches a Cluster command to its handler by name. Run looks the name up first, so an unknown
 * command is refused before the account is checked. It then confirms that an account is set, finds
 * out whether it is dedicated, builds the endpoint and passes all of it to the handler in one
 * ClusterRun.
 */
#include <map>

#include "plugin/commands/app.h"
#include "plugin/commands/cluster_commands.h"
#include "plugin/commands/common.h"
#include "plugin/resources/halden_endpoint.h"

namespace kf::plugin::commands {
namespace {

using Handler = void (*)(ClusterRun&);

const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"clusters", ListClusters},          {"cluster-get", GetClusterDetails},
      {"cluster-create", CreateCluster},   {"cluster-update", UpdateCluster},
      {"cluster-rm", RemoveCluster},       {"kube-versions", ListKubeVersions},
      {"cluster-config", ConfigureCluster},
      {"cluster-subnet-create", CreateClusterSubnet},
      {"cluster-subnet-add", AddClusterSubnet},
      {"cluster-user-subnet-add", AddClusterUserSubnet},
      {"cluster-user-subnet-rm", RemoveClusterUserSubnet},
      {"logging-config-get", GetLoggingConfigs},
      {"logging-config-create", CreateLoggingConfig},
      {"logging-config-update", UpdateLoggingConfig},
      {"logging-config-rm", RemoveLoggingConfig},
  };
  return handlers;
}

}  // namespace

void Cluster::Run(cli::Context& c) {
  auto handler = Handlers().find(c.CommandName());
  // A command of this group without a handler is not available in this build.
  if (handler == Handlers().end()) FailNotAvailable(c, ui);

  // Throws when no account ID is set, so the calls below can count on one.
  AssertConfigured(context, ui);
  bool dedicated = isDedicated(context, ui);
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  // The run holds references to the endpoint and the context, so a handler must not keep it past
  // its own return.
  ClusterRun run{ui, context, *endpoint, c, dedicated, GetFlag("json", c), GetFlag("s", c), c.Args()};
  handler->second(run);
}

}  // namespace kf::plugin::commands
