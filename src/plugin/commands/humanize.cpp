#include "plugin/commands/humanize.h"

#include <cstdint>
#include <limits>

#include "base/numbers.h"
#include "base/time.h"
#include "sdk/common/format.h"

namespace kf::plugin::commands {
namespace {

using std::chrono::nanoseconds;
using Clock = std::chrono::system_clock;

// A moment as whole seconds since the epoch and the nanoseconds after them: every
// four-digit year fits, which a nanosecond count does not (it ends in 2262).
struct Moment {
  std::int64_t seconds = 0;
  std::int64_t nanos = 0;
};

bool ParseMoment(const std::string& s, Moment& out) {
  auto year = FixedDigits(s, 0, 4), month = FixedDigits(s, 5, 2), day = FixedDigits(s, 8, 2),
       hour = FixedDigits(s, 11, 2), minute = FixedDigits(s, 14, 2), second = FixedDigits(s, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || s[4] != '-' || s[7] != '-' || s[10] != 'T' ||
      s[13] != ':' || s[16] != ':') {
    return false;
  }
  std::size_t pos = 19;
  std::int64_t fraction = 0;  // nanoseconds
  // A fractional second is accepted after the seconds even though the form has none.
  if (pos < s.size() && (s[pos] == '.' || s[pos] == ',') && pos + 1 < s.size() && s[pos + 1] >= '0' &&
      s[pos + 1] <= '9') {
    ++pos;
    std::int64_t scale = 100000000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      fraction += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
  }
  if (pos + 5 != s.size() || (s[pos] != '+' && s[pos] != '-')) return false;
  auto zh = FixedDigits(s, pos + 1, 2), zm = FixedDigits(s, pos + 3, 2);
  if (!zh || !zm) return false;
  auto civil = CivilSeconds(*year, *month, *day, *hour, *minute, *second);
  if (!civil) return false;
  std::int64_t offset = (*zh * 3600 + *zm * 60) * (s[pos] == '-' ? -1 : 1);
  out.seconds = *civil - offset;
  out.nanos = fraction;
  return true;
}

Moment MomentOf(Clock::time_point t) {
  const auto since = t.time_since_epoch();
  // truncated toward zero, so that the whole seconds convert back without overflow
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(since);
  return {whole.count(), std::chrono::duration_cast<nanoseconds>(since - whole).count()};
}

}  // namespace

bool ParseTimestamp(const std::string& s, Clock::time_point& out) {
  Moment m;
  if (!ParseMoment(s, m)) return false;
  using Limits = std::numeric_limits<Clock::duration::rep>;
  constexpr std::int64_t perSecond = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
  // one second of margin for the fraction
  if (m.seconds >= Limits::max() / perSecond - 1 || m.seconds <= Limits::min() / perSecond + 1) return false;
  out = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(m.seconds)) +
                          std::chrono::duration_cast<Clock::duration>(nanoseconds(m.nanos)));
  return true;
}

std::string humanizeDateAt(const std::string& theDate, Clock::time_point now) {
  Moment then;
  if (!ParseMoment(theDate, then)) return theDate;
  const Moment current = MomentOf(now);
  // Both lie within some 3e11 seconds of the epoch, so the difference cannot overflow;
  // beyond the last row of the table only its sign matters.
  const std::int64_t seconds = then.seconds - current.seconds;
  constexpr std::int64_t kBeyondTable = 100LL * 366 * 86400;
  if (seconds > kBeyondTable) return Format("a long while %s", "from now");
  if (seconds < -kBeyondTable) return Format("a long while %s", "ago");
  auto diff = std::chrono::seconds(seconds) + nanoseconds(then.nanos - current.nanos);
  const char* label = "from now";
  if (diff.count() < 0) {
    label = "ago";
    diff = -diff;
  }
  using namespace std::chrono_literals;
  constexpr nanoseconds second = 1s, minute = 1min, hour = 1h, day = 24h, week = 7 * day, month = 30 * day,
                        year = 12 * month;
  struct Row {
    nanoseconds bound;
    const char* format;
    nanoseconds unit;  // zero: the format has no count
  };
  static constexpr Row rows[] = {
      {second, "now", nanoseconds(0)},
      {2 * second, "1 second %s", nanoseconds(0)},
      {minute, "%d seconds %s", second},
      {2 * minute, "1 minute %s", nanoseconds(0)},
      {hour, "%d minutes %s", minute},
      {2 * hour, "1 hour %s", nanoseconds(0)},
      {day, "%d hours %s", hour},
      {2 * day, "1 day %s", nanoseconds(0)},
      {week, "%d days %s", day},
      {2 * week, "1 week %s", nanoseconds(0)},
      {month, "%d weeks %s", week},
      {2 * month, "1 month %s", nanoseconds(0)},
      {year, "%d months %s", month},
      {18 * month, "1 year %s", nanoseconds(0)},
      {2 * year, "2 years %s", nanoseconds(0)},
      {37 * year, "%d years %s", year},
  };
  for (const auto& r : rows) {
    if (r.bound < diff) continue;
    if (std::string(r.format) == "now") return "now";
    if (r.unit.count() == 0) return Format(r.format, label);
    return Format(r.format, diff / r.unit, label);
  }
  return Format("a long while %s", label);
}

std::string humanizeDate(const std::string& theDate) { return humanizeDateAt(theDate, Clock::now()); }

}  // namespace kf::plugin::commands
