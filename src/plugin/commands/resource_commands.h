#pragma once
// The handlers of the Resource command group and what they share: the values the
// group's common frame works out once per run.
#include <string>
#include <vector>

#include "plugin/resources/halden_endpoint.h"
#include "sdk/cli/cli.h"
#include "sdk/common/result.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// One run of a Resource command after the common frame.
struct ResourceRun {
  terminal::UI& ui;
  sdk::PluginContext& context;
  resources::HaldenEndpoint& endpoint;
  cli::Context& cli;
  bool dedicated = false;  // the account is a dedicated-environment one
  bool json = false;       // --json
  bool silent = false;     // -s
  const std::vector<std::string>& args;
};

void ListLocations(ResourceRun& run);     // locations
void ListMachineTypes(ResourceRun& run);  // machine-types
void ListVLANs(ResourceRun& run);         // vlans
void ListSubnets(ResourceRun& run);       // subnets
void BindService(ResourceRun& run);       // cluster-service-bind
void UnbindService(ResourceRun& run);     // cluster-service-unbind
void ListClusterServices(ResourceRun& run);  // cluster-services

// The location machine-types and vlans list: the first dedicated location on a
// dedicated account, else the first positional argument.
Result<std::string> GetDatacenterForAcct(bool dedicated, const std::vector<std::string>& args,
                                         resources::HaldenEndpoint& endpoint);

}  // namespace kf::plugin::commands
