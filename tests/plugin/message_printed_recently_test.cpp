#include "plugin/message_printed_recently.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "notice_fixture.h"
#include "plugin/resources/settings.h"

namespace kf::plugin {
namespace {

using namespace std::chrono_literals;
using testing::NoticeTest;

class PrintedRecently : public NoticeTest {};

TEST_F(PrintedRecently, EachNoticeHasItsKeyAndPeriod) {
  struct Case {
    plgnEnvironment environment;
    const char* key;
    std::chrono::seconds period;
  };
  const Case cases[] = {
      {plgnEnvironment::userMessages, "user-messages-printed-at", 12h},
      {plgnEnvironment::production, "latest-prod-version-informed", 6h},
      {plgnEnvironment::stage, "latest-stage-version-informed", 6h},
  };
  for (const auto& c : cases) {
    current = start;
    EXPECT_FALSE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(start)) << c.key;
    current = At(c.period - 1s);
    EXPECT_TRUE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(start)) << "a true answer writes nothing";
    current = At(c.period);
    EXPECT_FALSE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(At(c.period))) << c.key;
  }
}

TEST_F(PrintedRecently, AFutureTimeIsRecentAndAnUnreadableOneIsAbsent) {
  resources::SetConfig("user-messages-printed-at", FormatRFC3339(At(48h)), context->PluginConfig());
  EXPECT_TRUE(messagePrintedRecently(*context, plgnEnvironment::userMessages, now));
  resources::SetConfig("user-messages-printed-at", "last Tuesday", context->PluginConfig());
  EXPECT_FALSE(messagePrintedRecently(*context, plgnEnvironment::userMessages, now));
  EXPECT_EQ(Stored("user-messages-printed-at"), FormatRFC3339(start));
}

TEST(SecondsBetween, DropsTheFractionTowardZero) {
  const TimePoint t = std::chrono::sys_days(std::chrono::year(2026) / 3 / 10) + 12h;
  EXPECT_EQ(SecondsBetween(t + 700ms, t + 6s + 200ms), 5);
  EXPECT_EQ(SecondsBetween(t + 6s + 200ms, t + 700ms), -5);
  EXPECT_EQ(SecondsBetween(t, t + 21599s + 999ms), 21599);
  EXPECT_EQ(SecondsBetween(t, t + 999ms), 0);
  EXPECT_GT(SecondsBetween(TimePoint::min(), t), 0) << "no overflow";
  EXPECT_LT(SecondsBetween(TimePoint::max(), t), 0) << "no overflow";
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

}  // namespace
}  // namespace kf::plugin
