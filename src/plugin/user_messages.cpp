#include "plugin/user_messages.h"

#include "model/record.h"
#include "plugin/resources/halden_pipeline.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin {

std::vector<model::UserMessage> getMessages(sdk::PluginContext& context, const Clock& now) {
  sdk::PluginConfig& config = context.PluginConfig();
  std::string cached = resources::GetConfigWithDefault(resources::UserMessagesCacheKey, config, "");
  std::string expires = resources::GetConfigWithDefault(resources::UserMessagesCacheExpiresAt, config, "");
  if (!cached.empty() && !expires.empty()) {
    auto at = ParseRFC3339(expires);
    if (at && *at > now()) {
      trace::Logln("Using cached user messages");
      std::vector<model::UserMessage> messages;
      if (model::DecodeJSON(cached, messages)) return messages;
    }
  }

  auto endpoint = resources::GetHaldenEndpoint(context, "", "");
  auto fetched = endpoint->GetMessages();
  if (!fetched) return {};
  resources::SetConfig(resources::UserMessagesCacheExpiresAt,
                       FormatRFC3339(now() + std::chrono::seconds(resources::UserMessagesCacheExpiresPeriod)),
                       config);
  auto encoded = resources::PrintJSON(*fetched);
  if (!encoded) {
    trace::Logf("There was a problem marshalling the messages: %s", encoded.error());
    return {};
  }
  if (*encoded != cached) resources::SetConfig(resources::UserMessagesLastPrintedAt, "", config);
  resources::SetConfig(resources::UserMessagesCacheKey, *encoded, config);
  return *fetched;
}

void CheckMessages(sdk::PluginContext& context, terminal::UI& ui, const Clock& now) {
  std::vector<model::UserMessage> messages = getMessages(context, now);
  if (messages.empty()) return;
  if (messagePrintedRecently(context, plgnEnvironment::userMessages, now)) return;
  for (const auto& message : messages) ui.Say("%s\n", terminal::CommandColor(message.Message));
}

}  // namespace kf::plugin
