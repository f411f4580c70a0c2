#include <map>

#include "plugin/commands/app.h"
#include "plugin/commands/auth_commands.h"

namespace kf::plugin::commands {
namespace {

using Handler = void (*)(AuthRun&);

const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"api", APIEndpointCommand},
      {"api-key-reset", ResetAPIKey},
      {"credentials-set", SetCredentials},
      {"credentials-unset", UnsetCredentials},
  };
  return handlers;
}

}  // namespace

// Each handler does its own sign-in check: `api` works without an account.
void Auth::Run(cli::Context& c) {
  AuthRun run{ui, context, c};
  auto handler = Handlers().find(c.CommandName());
  if (handler != Handlers().end()) handler->second(run);
}

}  // namespace kf::plugin::commands
