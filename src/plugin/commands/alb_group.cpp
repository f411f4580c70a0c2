/*
 * Maps each ALB command name to its handler and runs it with a shared AlbRun. The configuration
 * check comes first, before the endpoint is built from the context.
 */
#include <map>

#include "plugin/commands/alb_commands.h"
#include "plugin/commands/app.h"
#include "plugin/commands/common.h"

namespace kf::plugin::commands {
namespace {

using Handler = void (*)(AlbRun&);

const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"alb-types", ListALBTypes},
      {"albs", ListALBs},
      {"alb-get", GetALB},
      {"alb-configure", ConfigureALB},
  };
  return handlers;
}

}  // namespace

void Alb::Run(cli::Context& c) {
  AssertConfigured(context, ui);
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  // AlbRun only borrows the endpoint, which dies when Run returns. The last two values are both
  // flags, so swapping them would still compile.
  AlbRun run{ui, *endpoint, c, GetFlag("json", c), GetFlag("s", c)};
  auto handler = Handlers().find(c.CommandName());
  if (handler != Handlers().end()) handler->second(run);
}

}  // namespace kf::plugin::commands
