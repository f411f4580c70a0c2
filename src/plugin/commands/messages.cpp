#include "plugin/commands/messages.h"

#include "plugin/i18n/i18n.h"
#include "plugin/resources/halden_endpoint.h"
#include "sdk/terminal/colors.h"

namespace kf::plugin::commands {

void Messages(sdk::PluginContext& context, terminal::UI& ui) {
  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  auto messages = endpoint->GetMessages();
  if (!messages) {
    ui.Say(i18n::T("User Messages Problem"));
    return;
  }
  if (messages->empty()) {
    ui.Say(i18n::T("No User Messages"));
    return;
  }
  for (const auto& message : *messages) ui.Say("%s\n", terminal::CommandColor(message.Message));
}

}  // namespace kf::plugin::commands
