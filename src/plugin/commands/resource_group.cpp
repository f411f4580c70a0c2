/*
 * Dispatches a Resource command: Resource::Run looks the name up in a fixed map, makes the common
 * checks, builds the endpoint and hands the handler a ResourceRun holding all of it.
 */
#include <map>

#include "plugin/commands/app.h"
#include "plugin/commands/common.h"
#include "plugin/commands/messages.h"
#include "plugin/commands/resource_commands.h"
#include "plugin/resources/halden_endpoint.h"

namespace kf::plugin::commands {
namespace {

using Handler = void (*)(ResourceRun&);

// messages builds its own client, so it takes nothing from the frame but the UI.
void ShowMessages(ResourceRun& run) { Messages(run.context, run.ui); }

const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"locations", ListLocations},
      {"machine-types", ListMachineTypes},
      {"vlans", ListVLANs},
      {"subnets", ListSubnets},
      {"messages", ShowMessages},
      {"cluster-service-bind", BindService},
      {"cluster-service-unbind", UnbindService},
      {"cluster-services", ListClusterServices},
  };
  return handlers;
}

}  // namespace

void Resource::Run(cli::Context& c) {
  auto handler = Handlers().find(c.CommandName());
  // An unknown name is refused before the checks and requests below; handler is dereferenced at
  // the end, so FailNotAvailable must not return.
  if (handler == Handlers().end()) FailNotAvailable(c, ui);

  AssertConfigured(context, ui);
  bool dedicated = isDedicated(context, ui);
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  // Filled by position: dedicated, json and silent are all bool, so a swap would still compile.
  ResourceRun run{ui, context, *endpoint, c, dedicated, GetFlag("json", c), GetFlag("s", c), c.Args()};
  handler->second(run);
}

}  // namespace kf::plugin::commands
