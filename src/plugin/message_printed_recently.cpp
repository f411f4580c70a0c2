#include "plugin/message_printed_recently.h"

#include <cctype>
#include <cstdint>
#include <ctime>
#include <utility>

#include "plugin/resources/platform.h"
#include "plugin/resources/settings.h"

namespace kf::plugin {
namespace {

using std::chrono::seconds;

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view s, std::size_t pos, std::size_t width, int& out) {
  if (pos + width > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

TimePoint SystemNow() { return std::chrono::system_clock::now(); }

std::string FormatRFC3339(TimePoint t) {
  return resources::LocalRFC3339(std::chrono::system_clock::to_time_t(std::chrono::floor<seconds>(t)));
}

std::optional<TimePoint> ParseRFC3339(std::string_view s) {
  int year, month, day, hour, minute, second;
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
      !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') || !Digits(s, 11, 2, hour) || s[13] != ':' ||
      !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second)) {
    return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                   std::chrono::day(unsigned(day))};
  if (!date.ok()) return std::nullopt;

  std::size_t pos = 19;
  std::chrono::nanoseconds fraction{0};
  if (pos < s.size() && s[pos] == '.') {
    std::size_t start = ++pos;
    std::int64_t value = 0, scale = 1'000'000'000;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      if (scale > 1) {
        scale /= 10;
        value += (s[pos] - '0') * scale;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    fraction = std::chrono::nanoseconds(value);
  }
  int offsetMinutes = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else {
    int oh, om;
    if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-') || !Digits(s, pos + 1, 2, oh) || s.size() <= pos + 3 ||
        s[pos + 3] != ':' || !Digits(s, pos + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offsetMinutes = (s[pos] == '-' ? -1 : 1) * (oh * 60 + om);
    pos += 6;
  }
  if (pos != s.size()) return std::nullopt;
  std::chrono::sys_seconds moment = std::chrono::sys_days(date) + std::chrono::hours(hour) +
                                    std::chrono::minutes(minute) + seconds(second) -
                                    std::chrono::minutes(offsetMinutes);
  // Beyond the clock's range (a few centuries around 1970) a time keeps its side of now.
  constexpr auto kMax = std::chrono::floor<seconds>(TimePoint::max()).time_since_epoch().count() - 1;
  constexpr auto kMin = std::chrono::ceil<seconds>(TimePoint::min()).time_since_epoch().count() + 1;
  auto count = moment.time_since_epoch().count();
  if (count > kMax) return TimePoint::max();
  if (count < kMin) return TimePoint::min();
  return std::chrono::time_point_cast<TimePoint::duration>(moment) + fraction;
}

std::int64_t SecondsBetween(TimePoint then, TimePoint now) {
  // whole seconds and the non-negative rest, without leaving the tick type's range
  auto split = [](TimePoint t) {
    constexpr std::int64_t perSecond = std::chrono::duration_cast<TimePoint::duration>(seconds(1)).count();
    std::int64_t ticks = t.time_since_epoch().count();
    std::int64_t whole = ticks / perSecond, rest = ticks % perSecond;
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
    if (auto at = ParseRFC3339(last)) {
      if (SecondsBetween(*at, current) < period) return true;
    }
  }
  resources::SetConfig(key, FormatRFC3339(current), context.PluginConfig());
  return false;
}

}  // namespace kf::plugin
