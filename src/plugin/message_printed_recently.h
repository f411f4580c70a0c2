#pragma once
// What the update reminder and the user messages share: the environment that picks
// their settings keys, the clock, time stamps in settings, and the test for recent
// printing that also records the printing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"
#include "sdk/plugin/plugin_context.h"

namespace kf::plugin {

// Which plugin repository the version is looked up in and which keys are used;
// userMessages only selects the keys and period of the user messages.
enum class plgnEnvironment { production, stage, userMessages };

using TimePoint = std::chrono::system_clock::time_point;
// "Now" for the notices; tests pass a fixed one.
using Clock = std::function<TimePoint()>;
TimePoint SystemNow();

// Whole seconds from `then` to `now`, the fraction dropped; no overflow for far-off times.
std::int64_t SecondsBetween(TimePoint then, TimePoint now);

// True when the notice of `environment` was printed less than its period ago (a
// stored time in the future counts as recent). Otherwise stores now as the time of
// printing and returns false: the caller prints now.
bool messagePrintedRecently(sdk::PluginContext& context, plgnEnvironment environment, const Clock& now = SystemNow);

}  // namespace kf::plugin
