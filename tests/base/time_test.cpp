#include "base/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <regex>

#include "support/temp_home.h"

namespace kf {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

void ResetZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// The offset is computed, not printed by %z (a zone name on Windows): whole and
// half hours, both signs, and a local date other than the UTC one.
TEST(LocalRFC3339, WritesTheLocalTimeWithItsOffset) {
  const std::time_t t = 1714557600;  // 2024-05-01T10:00:00Z
  struct Case {
    const char* tz;
    const char* want;
  };
  const Case cases[] = {
      {"UTC0", "2024-05-01T10:00:00Z"},
      {"ABC-02:30", "2024-05-01T12:30:00+02:30"},
      {"XYZ05", "2024-05-01T05:00:00-05:00"},
      {"XYZ11", "2024-04-30T23:00:00-11:00"},
  };
  for (const auto& c : cases) {
    kf::testing::ScopedEnv tz("TZ", c.tz);
    ResetZone();
    EXPECT_EQ(LocalRFC3339(t), c.want) << c.tz;
  }
  ResetZone();
}

TEST(RFC3339, ReadsOffsetsAndFractionsAndRejectsOtherTexts) {
  using std::chrono::sys_days;
  const TimePoint noonUTC = sys_days(std::chrono::year(2026) / 3 / 10) + 12h;
  struct Case {
    const char* text;
    std::optional<TimePoint> want;
  };
  const Case cases[] = {
      {"2026-03-10T12:00:00Z", noonUTC},
      {"2026-03-10T13:30:00+01:30", noonUTC},
      {"2026-03-10T07:00:00-05:00", noonUTC},
      {"2026-03-10T12:00:00.250Z", noonUTC + 250ms},
      {"2026-03-10 12:00:00Z", std::nullopt},
      {"2026-03-10T12:00:00", std::nullopt},
      {"2026-02-30T12:00:00Z", std::nullopt},
      {"2026-03-10T24:00:00Z", std::nullopt},
      {"2026-03-10T12:00:00+0100", std::nullopt},
      {"2026-03-10T12:00:00Zjunk", std::nullopt},
      {"", std::nullopt},
      // beyond the clock's range, still on the right side of now
      {"2999-01-01T00:00:00Z", TimePoint::max()},
      {"1200-01-01T00:00:00Z", TimePoint::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRFC3339(c.text), c.want) << c.text;

  // written in local time with seconds and the zone, read back as the same whole second
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
    kf::testing::ScopedEnv tz("TZ", zone);
    tzset();
    std::string written = FormatRFC3339(noonUTC + 700ms);
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d))")))
        << zone << ": " << written;
    EXPECT_EQ(ParseRFC3339(written), noonUTC) << zone << ": " << written;
  }
  tzset();
}

TEST(CivilSeconds, CalendarAndTimeOfDay) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::optional<std::int64_t> want;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, 0},
      {2024, 5, 1, 10, 0, 0, 1714557600},
      {2024, 2, 29, 0, 0, 0, 1709164800},    // leap year
      {2000, 2, 29, 23, 59, 59, 951868799},  // divisible by 400
      {1969, 12, 31, 23, 59, 59, -1},
      {1900, 2, 29, 0, 0, 0, std::nullopt},  // divisible by 100 only
      {2023, 2, 29, 0, 0, 0, std::nullopt},
      {2024, 4, 31, 0, 0, 0, std::nullopt},
      {2024, 13, 1, 0, 0, 0, std::nullopt},
      {2024, 0, 1, 0, 0, 0, std::nullopt},
      {2024, 1, 0, 0, 0, 0, std::nullopt},
      {2024, 1, 1, 24, 0, 0, std::nullopt},
      {2024, 1, 1, 0, 60, 0, std::nullopt},
      {2024, 1, 1, 0, 0, 60, std::nullopt},
      {9999, 12, 31, 23, 59, 59, 253402300799},
      {0, 1, 1, 0, 0, 0, -62167219200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CivilSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s), c.want) << c.y << "-" << c.mo << "-" << c.d;
  }
}

}  // namespace
}  // namespace kf
