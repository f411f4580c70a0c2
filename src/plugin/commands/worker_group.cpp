/*
 * Prepares a Worker command and passes it to the handler registered under its name. A new command
 * in this group needs a row in the table, or running it does nothing.
 */
#include <map>

#include "plugin/commands/app.h"
#include "plugin/commands/common.h"
#include "plugin/commands/worker_commands.h"
#include "plugin/resources/halden_endpoint.h"

namespace kf::plugin::commands {
namespace {

using Handler = void (*)(WorkerRun&);

const std::map<std::string, Handler>& Handlers() {
  // Built on the first call and shared afterwards, so both Handlers() calls in Run refer to the
  // same map and their iterators can be compared.
  static const std::map<std::string, Handler> handlers = {
      {"workers", ListWorkers},         {"worker-get", GetWorkerDetails}, {"worker-add", AddWorkers},
      {"worker-reboot", RebootWorkers}, {"worker-reload", ReloadWorkers}, {"worker-rm", RemoveWorkers},
      {"worker-update", UpdateWorkers},
  };
  return handlers;
}

}  // namespace

void Worker::Run(cli::Context& c) {
  AssertConfigured(context, ui);
  // This group builds its client before the dedicated check, unlike the cluster group.
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  bool dedicated = isDedicated(context, ui);
  // Holds references, including one to the client owned by `endpoint`, so it must not outlive this
  // function.
  WorkerRun run{ui, context, *endpoint, c, dedicated, GetFlag("json", c), GetFlag("s", c), c.Args()};
  auto handler = Handlers().find(c.CommandName());
  if (handler == Handlers().end()) return;
  handler->second(run);
}

}  // namespace kf::plugin::commands
