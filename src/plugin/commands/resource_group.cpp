#include "plugin/commands/app.h"
#include "plugin/commands/common.h"
#include "plugin/commands/messages.h"

namespace kf::plugin::commands {

void Resource::Run(cli::Context& c) {
  if (c.CommandName() != "messages") FailNotAvailable(c, ui);
  AssertConfigured(context, ui);
  isDedicated(context, ui);
  Messages(context, ui);
}

}  // namespace kf::plugin::commands
