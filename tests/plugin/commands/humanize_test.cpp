/*
 * Pins the wording of humanizeDateAt for fixed pairs of a time stamp and a "now", and the stamps
 * ParseTimestamp accepts. At turns a stamp into a time point through ParseTimestamp, and the tests
 * hand that in as "now", so the expected texts don't depend on the day of the run. The first tests
 * cover distance, zone and rejected text, the later ones fractions and the limits of the clock.
 */
#include "plugin/commands/humanize.h"

#include <gtest/gtest.h>

namespace kf::plugin::commands {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// A stamp that doesn't parse marks the test as failed but doesn't end it, and t is returned all
// the same. ASSERT_TRUE can't stand here, because it returns without a value.
Clock::time_point At(const std::string& stamp) {
  Clock::time_point t;
  EXPECT_TRUE(ParseTimestamp(stamp, t)) << stamp;
  return t;
}

TEST(HumanizeDate, FollowsTheDistanceTable) {
  const auto base = At("2017-08-01T10:00:00+0000");
  struct Case {
    std::chrono::nanoseconds offset;  // now - moment
    const char* want;
  };
  // The edges matter most: 1s is still "now", 2s is "1 second", 60s still counts seconds and 61s
  // is the first "1 minute". Negative offsets give "from now".
  const Case cases[] = {
      {0s, "now"},
      {1s, "now"},
      {1500ms, "1 second ago"},
      {2s, "1 second ago"},
      {3s, "3 seconds ago"},
      {60s, "60 seconds ago"},
      {61s, "1 minute ago"},
      {121s, "2 minutes ago"},
      {3h, "3 hours ago"},
      {25h, "1 day ago"},
      {72h, "3 days ago"},
      {8 * 24h, "1 week ago"},
      {21 * 24h, "3 weeks ago"},
      {45 * 24h, "1 month ago"},
      {100 * 24h, "3 months ago"},
      {400 * 24h, "1 year ago"},
      {600 * 24h, "2 years ago"},
      {5 * 360 * 24h, "5 years ago"},
      {40 * 360 * 24h, "a long while ago"},
      {-3h, "3 hours from now"},
      {-2s, "1 second from now"},
  };
  for (const auto& c : cases) {
    // The offsets are nanoseconds, and the clock's own tick may be coarser, so the cast keeps now
    // a Clock::time_point.
    auto now = base + std::chrono::duration_cast<Clock::duration>(c.offset);
    EXPECT_EQ(humanizeDateAt("2017-08-01T10:00:00+0000", now), c.want) << c.offset.count();
  }
}

TEST(HumanizeDate, ZoneOffsetIsApplied) {
  auto now = At("2017-08-01T10:00:00+0000");
  // 12:00 at +0200 is 10:00 UTC, which is now itself; 05:00 at -0200 is 07:00 UTC, three hours
  // earlier.
  EXPECT_EQ(humanizeDateAt("2017-08-01T12:00:00+0200", now), "now");
  EXPECT_EQ(humanizeDateAt("2017-08-01T05:00:00-0200", now), "3 hours ago");
}

TEST(HumanizeDate, OtherTextsComeBackUnchanged) {
  auto now = Clock::now();
  // Each text breaks one part of the form: a colon in the offset, Z for the offset, a blank for
  // the T, month 13, 30 February, a trailing letter. The value of now has no part in the result.
  for (const char* text :
       {"", "yesterday", "2017-08-01T10:00:00+00:00", "2017-08-01T10:00:00Z", "2017-08-01 10:00:00+0000",
        "2017-13-01T10:00:00+0000", "2017-02-30T10:00:00+0000", "2017-08-01T10:00:00+0000x"}) {
    EXPECT_EQ(humanizeDateAt(text, now), text);
  }
}

TEST(HumanizeDate, FractionalSecondsAreAccepted) {
  auto now = At("2017-08-01T13:00:00+0000");
  // The distance is 2 h 59 min 59.75 s, and the hours are cut off, not rounded, so the text says
  // 2.
  EXPECT_EQ(humanizeDateAt("2017-08-01T10:00:00.250+0000", now), "2 hours ago");
}

// Years far from now used to overflow the nanosecond arithmetic.
TEST(HumanizeDate, StampsAtTheEndsOfTheFourDigitYearsAreALongWhile) {
  auto now = At("2017-08-01T10:00:00+0000");
  struct Case {
    const char* stamp;
    const char* want;
  };
  // A signed 64-bit count of nanoseconds from 1970 ends late on 2262-04-11 and begins early on
  // 1677-09-21, so those two stamps lie just outside it.
  const Case cases[] = {
      {"9999-12-31T23:59:59+0000", "a long while from now"},
      {"9999-12-31T23:59:59.999999999+1400", "a long while from now"},
      {"2262-04-12T00:00:00+0000", "a long while from now"},
      {"0000-01-01T00:00:00+0000", "a long while ago"},
      {"0000-01-01T00:00:00.5-2359", "a long while ago"},
      {"1677-09-21T00:00:00+0000", "a long while ago"},
  };
  for (const auto& c : cases) EXPECT_EQ(humanizeDateAt(c.stamp, now), c.want) << c.stamp;
  // Here now itself is the extreme value, so a plain subtraction from a 2017 moment could overflow
  // as well.
  EXPECT_EQ(humanizeDateAt("2017-08-01T10:00:00+0000", Clock::time_point::max()), "a long while ago");
  EXPECT_EQ(humanizeDateAt("2017-08-01T10:00:00+0000", Clock::time_point::min()), "a long while from now");
  // a moment the clock cannot hold is no time point, though the text is a time stamp
  Clock::time_point t;
  EXPECT_FALSE(ParseTimestamp("9999-12-31T23:59:59+0000", t));
}

}  // namespace
}  // namespace kf::plugin::commands
