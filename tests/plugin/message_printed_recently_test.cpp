/*
 * Checks that messagePrintedRecently answers true while a notice's period is running, and
 * otherwise answers false and stores the current time, so asking also starts a new period. The
 * tests move the fixture's clock by assigning `current` and read the settings file back through
 * Stored. A separate test covers SecondsBetween, including its rounding and extreme times.
 */
#include "plugin/message_printed_recently.h"

#include <gtest/gtest.h>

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
    // The previous case left the clock a full period ahead; the first answer here is expected to
    // store `start`.
    current = start;
    EXPECT_FALSE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(start)) << c.key;
    // The period's end is exclusive: for 12h, 43199 seconds after printing is still recent and
    // 43200 is not.
    current = At(c.period - 1s);
    EXPECT_TRUE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(start)) << "a true answer writes nothing";
    current = At(c.period);
    EXPECT_FALSE(messagePrintedRecently(*context, c.environment, now)) << c.key;
    EXPECT_EQ(Stored(c.key), FormatRFC3339(At(c.period))) << c.key;
  }
}

TEST_F(PrintedRecently, AFutureTimeIsRecentAndAnUnreadableOneIsAbsent) {
  // A time 48 hours ahead gives a negative elapsed time, which is below any period. Text that
  // can't be parsed counts as never printed and is overwritten with the current time.
  resources::SetConfig("user-messages-printed-at", FormatRFC3339(At(48h)), context->PluginConfig());
  EXPECT_TRUE(messagePrintedRecently(*context, plgnEnvironment::userMessages, now));
  resources::SetConfig("user-messages-printed-at", "last Tuesday", context->PluginConfig());
  EXPECT_FALSE(messagePrintedRecently(*context, plgnEnvironment::userMessages, now));
  EXPECT_EQ(Stored("user-messages-printed-at"), FormatRFC3339(start));
}

TEST(SecondsBetween, DropsTheFractionTowardZero) {
  const TimePoint t = std::chrono::sys_days(std::chrono::year(2026) / 3 / 10) + 12h;
  // The distance is 5.5 seconds. Truncation gives 5 and, reversed, -5, where rounding down would
  // give -6.
  EXPECT_EQ(SecondsBetween(t + 700ms, t + 6s + 200ms), 5);
  EXPECT_EQ(SecondsBetween(t + 6s + 200ms, t + 700ms), -5);
  EXPECT_EQ(SecondsBetween(t, t + 21599s + 999ms), 21599);
  EXPECT_EQ(SecondsBetween(t, t + 999ms), 0);
  // Plainly subtracting TimePoint::min() from a date after 1970 exceeds the range of the signed
  // tick count.
  EXPECT_GT(SecondsBetween(TimePoint::min(), t), 0) << "no overflow";
  EXPECT_LT(SecondsBetween(TimePoint::max(), t), 0) << "no overflow";
}

}  // namespace
}  // namespace kf::plugin
