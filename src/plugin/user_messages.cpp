/*
 * Keeps the service's user messages in the plugin settings as JSON text beside an expiry time, and
 * prints them. FetchMessagesAhead may start the request on another thread; getMessages prefers the
 * cache, then that early result, then a request of its own, and stores the answer; CheckMessages
 * prints the result unless it was printed recently.
 */
#include "plugin/user_messages.h"

#include <future>
#include <memory>
#include <optional>

#include "model/record.h"
#include "plugin/resources/halden_pipeline.h"
#include "plugin/resources/run_head.h"
#include "plugin/resources/settings.h"
#include "sdk/terminal/colors.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/trace.h"

namespace kf::plugin {

using Fetched = resources::ApiResult<std::vector<model::UserMessage>>;

// Owns the endpoint that the background task calls through a raw pointer, so it must stay alive
// until `fetched` is ready.
struct EarlyMessages {
  std::unique_ptr<resources::HaldenEndpoint> endpoint;
  std::shared_future<Fetched> fetched;
};

namespace {

// The cached messages while the cache is fresh.
std::optional<std::vector<model::UserMessage>> CachedMessages(sdk::PluginConfig& config, const Clock& now,
                                                              bool traced) {
  std::string cached = resources::GetConfigWithDefault(resources::UserMessagesCacheKey, config, "");
  std::string expires = resources::GetConfigWithDefault(resources::UserMessagesCacheExpiresAt, config, "");
  if (cached.empty() || expires.empty()) return std::nullopt;
  auto at = ParseRFC3339(expires);
  // An unreadable expiry counts as stale, and so does the exact moment of expiry: a list stored at
  // 12:00:00 is served until just before 12:05:00.
  if (!at || *at <= now()) return std::nullopt;
  if (traced) trace::Logln("Using cached user messages");
  std::vector<model::UserMessage> messages;
  if (!model::DecodeJSON(cached, messages)) return std::nullopt;
  return messages;
}

}  // namespace

std::shared_ptr<EarlyMessages> FetchMessagesAhead(sdk::PluginContext& context, resources::RunHead& head,
                                                  const Clock& now) {
  // The request carries the user's token: only to an endpoint that may have one now.
  if (!head.MaySendBeforeVerdict("GET")) return nullptr;
  // No renewal at all is fine; a renewal that failed rules out the early request.
  if (head.renewal && !head.renewal->ok()) return nullptr;
  if (resources::TokenNeedsRenewal(context.IAMToken())) return nullptr;
  // Untraced, because getMessages checks the cache again and traces the hit there.
  if (CachedMessages(context.PluginConfig(), now, false)) return nullptr;
  auto early = std::make_shared<EarlyMessages>();
  early->endpoint = resources::GetHaldenEndpoint(context, "", "");
  early->endpoint->client();  // built here: it reads the settings, which this thread owns
  resources::HaldenEndpoint* endpoint = early->endpoint.get();
  early->fetched = head.Ahead([endpoint] { return endpoint->GetMessages(); });
  return early;
}

std::vector<model::UserMessage> getMessages(sdk::PluginContext& context, const Clock& now, const EarlyMessages* early) {
  sdk::PluginConfig& config = context.PluginConfig();
  // Read before the store is updated, even when stale, so that the new answer can be compared with
  // it below.
  std::string cached = resources::GetConfigWithDefault(resources::UserMessagesCacheKey, config, "");
  if (auto fresh = CachedMessages(config, now, true)) return *fresh;

  Fetched fetched = [&] {
    // Waits for the background request if it is still running. A failure there is final for this
    // call: it gives an empty list, with no second request.
    if (early && early->fetched.valid()) return early->fetched.get();
    return resources::GetHaldenEndpoint(context, "", "")->GetMessages();
  }();
  if (!fetched) return {};
  resources::SetConfig(resources::UserMessagesCacheExpiresAt,
                       FormatRFC3339(now() + std::chrono::seconds(resources::UserMessagesCacheExpiresPeriod)), config);
  auto encoded = resources::PrintJSON(*fetched);
  if (!encoded) {
    trace::Logf("There was a problem marshalling the messages: %s", encoded.error().message);
    return {};
  }
  // Changed text clears the time of the last printing, so CheckMessages can show it at once
  // instead of waiting out the print period.
  if (*encoded != cached) resources::SetConfig(resources::UserMessagesLastPrintedAt, "", config);
  resources::SetConfig(resources::UserMessagesCacheKey, *encoded, config);
  return *fetched;
}

void CheckMessages(sdk::PluginContext& context, terminal::UI& ui, const Clock& now, const EarlyMessages* early) {
  std::vector<model::UserMessage> messages = getMessages(context, now, early);
  if (messages.empty()) return;
  if (messagePrintedRecently(context, plgnEnvironment::userMessages, now)) return;
  for (const auto& message : messages) ui.Say("%s\n", terminal::CommandColor(message.Message));
}

}  // namespace kf::plugin
