#include "plugin/resources/platform.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/temp_home.h"

namespace kf::plugin::resources {
namespace {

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

}  // namespace
}  // namespace kf::plugin::resources
