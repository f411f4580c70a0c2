/*
 * Decides whether a notice is due by comparing the clock with a time stamp kept in the plugin's
 * settings. A due notice is stamped at once, so one call both tests and records.
 */
#include "plugin/message_printed_recently.h"

#include <cstdint>
#include <utility>

#include "plugin/resources/settings.h"
#include "sdk/plugin/plugin_config.h"

namespace kf::plugin {
using std::chrono::seconds;

TimePoint SystemNow() { return std::chrono::system_clock::now(); }

std::int64_t SecondsBetween(TimePoint then, TimePoint now) {
  // whole seconds and the non-negative rest, without leaving the tick type's range
  auto split = [](TimePoint t) {
    constexpr std::int64_t perSecond = std::chrono::duration_cast<TimePoint::duration>(seconds(1)).count();
    std::int64_t ticks = t.time_since_epoch().count();
    std::int64_t whole = ticks / perSecond, rest = ticks % perSecond;
    // Division truncates toward zero, so -1.5 s first splits into -1 and -0.5; this shift makes it
    // -2 and +0.5.
    if (rest < 0) {
      whole -= 1;
      rest += perSecond;
    }
    return std::pair{whole, rest};
  };
  auto [nowSeconds, nowRest] = split(now);
  auto [thenSeconds, thenRest] = split(then);
  std::int64_t s = nowSeconds - thenSeconds;
  std::int64_t f = nowRest - thenRest;  // within one second either way
  // From 3.7 s to 5.2 s, s is 2 and f is -0.5; the true gap is 1.5, so 1 is returned.
  if (s > 0 && f < 0) return s - 1;
  if (s < 0 && f > 0) return s + 1;
  return s;
}

bool messagePrintedRecently(sdk::PluginContext& context, plgnEnvironment environment, const Clock& now) {
  std::string_view key = resources::LatestProdVersionInformedFlag;
  std::int64_t period = resources::LatestVersionInformThresh;
  if (environment == plgnEnvironment::userMessages) {
    key = resources::UserMessagesLastPrintedAt;
    period = resources::UserMessagePrintPeriod;
  } else if (environment == plgnEnvironment::stage) {
    key = resources::LatestStageVersionInformedFlag;
  }
  TimePoint current = now();
  std::string last = resources::GetConfigWithDefault(key, context.PluginConfig(), "");
  if (!last.empty()) {
    // A stamp that cannot be parsed counts as not printed and is overwritten below.
    if (auto at = ParseRFC3339(last)) {
      if (SecondsBetween(*at, current) < period) return true;
    }
  }
  resources::SetConfig(key, FormatRFC3339(current), context.PluginConfig());
  return false;
}

}  // namespace kf::plugin
