#include "base/time.h"

#include <cstdio>

#include "base/numbers.h"

namespace kf {

using std::chrono::seconds;
using TimePoint = std::chrono::system_clock::time_point;

std::optional<std::int64_t> CivilSeconds(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  if (month < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return static_cast<std::int64_t>(sys_days(date).time_since_epoch().count()) * 86400 + hour * 3600LL + minute * 60LL +
         second;
}

std::string LocalRFC3339(std::time_t t) {
  std::tm local = LocalTime(t);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  // The offset comes from the broken-down time itself: the Windows C runtime's
  // %z prints a zone name (or nothing) instead of "+0100".
  auto midnight = CivilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0).value_or(0);
  // Reads the local clock as though it were UTC. Local 10:00 at 08:00 UTC is 7200 seconds ahead,
  // so the offset is 120 minutes, "+02:00".
  long long asUtc = midnight + local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  long long offset = (asUtc - static_cast<long long>(t)) / 60;
  if (offset == 0) return std::string(buf) + "Z";
  char sign = offset < 0 ? '-' : '+';
  // The sign is already kept, so division and remainder both work on a positive number: -210 gives
  // "-03:30".
  if (offset < 0) offset = -offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return std::string(buf) + zone;
}

std::string FormatRFC3339(TimePoint t) {
  // floor, unlike a cast, also rounds down before 1970: half a second before the epoch belongs to
  // second -1.
  return LocalRFC3339(std::chrono::system_clock::to_time_t(std::chrono::floor<seconds>(t)));
}

std::optional<TimePoint> ParseRFC3339(std::string_view s) {
  auto year = FixedDigits(s, 0, 4), month = FixedDigits(s, 5, 2), day = FixedDigits(s, 8, 2),
       hour = FixedDigits(s, 11, 2), minute = FixedDigits(s, 14, 2), second = FixedDigits(s, 17, 2);
  // The order matters: once the seconds field was found the text has at least 19 characters, so
  // the separators can be indexed.
  if (!year || !month || !day || !hour || !minute || !second || s[4] != '-' || s[7] != '-' ||
      (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':') {
    return std::nullopt;
  }
  auto civil = CivilSeconds(*year, *month, *day, *hour, *minute, *second);
  if (!civil) return std::nullopt;

  std::size_t pos = 19;
  std::chrono::nanoseconds fraction{0};
  if (pos < s.size() && s[pos] == '.') {
    std::size_t start = ++pos;
    std::int64_t value = 0, scale = 1'000'000'000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the ninth are consumed but not counted. For ".5" the scale drops to
      // 100,000,000 and the value is 500,000,000 nanoseconds.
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
    // FixedDigits returns nothing past the end of the text, so s[pos + 3] is read only when the
    // minutes after it exist.
    auto oh = FixedDigits(s, pos + 1, 2), om = FixedDigits(s, pos + 4, 2);
    if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-') || !oh || !om || s[pos + 3] != ':' || *oh > 23 ||
        *om > 59) {
      return std::nullopt;
    }
    offsetMinutes = (s[pos] == '-' ? -1 : 1) * (*oh * 60 + *om);
    pos += 6;
  }
  if (pos != s.size()) return std::nullopt;
  // A positive offset is ahead of UTC: 10:00+02:00 is 08:00 UTC.
  const std::int64_t count = *civil - offsetMinutes * 60LL;
  // Beyond the clock's range (a few centuries around 1970) a time keeps its side of now.
  constexpr auto kMax = std::chrono::floor<seconds>(TimePoint::max()).time_since_epoch().count() - 1;
  constexpr auto kMin = std::chrono::ceil<seconds>(TimePoint::min()).time_since_epoch().count() + 1;
  // Compared in whole seconds, because converting to the clock's finer unit first could overflow.
  // The one-second margin in both limits leaves room for the fraction.
  if (count > kMax) return TimePoint::max();
  if (count < kMin) return TimePoint::min();
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(seconds(count)) +
                   std::chrono::duration_cast<TimePoint::duration>(fraction));
}

}  // namespace kf
