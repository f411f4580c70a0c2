#include "model/records.h"
#include "plugin/commands/handlers.h"
#include "plugin/i18n/plugin_translation.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"

namespace kf::plugin::commands {

// Prints each of the service's current user messages followed by an empty line, or
// why there is none; never fails. It asks with a client of its own, so it takes
// nothing from the frame but the context and the UI.
void ShowMessages(CommandRun& run) {
  auto endpoint = resources::GetHaldenEndpoint(run.context, "", "");
  endpoint->Head = run.head;
  auto messages = endpoint->GetMessages();
  if (!messages) {
    run.ui.Say(i18n::T("User Messages Problem"));
    return;
  }
  if (messages->empty()) {
    run.ui.Say(i18n::T("No User Messages"));
    return;
  }
  for (const auto& message : *messages) run.ui.Say("%s\n", terminal::CommandColor(message.Message));
}

}  // namespace kf::plugin::commands
