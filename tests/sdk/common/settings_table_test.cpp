#include "sdk/common/settings_table.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace kf {
namespace {

TEST(SettingNumber, ArchiveLimitsAreGenerousAndOverridable) {
  EXPECT_EQ(SettingNumber(Setting::KubeConfigMaxEntries), 256u);
  struct Case {
    std::optional<std::string> env;
    std::uint64_t want;
  };
  const Case cases[] = {
      {std::nullopt, 64u << 20}, {"1048576", 1048576u}, {"", 64u << 20}, {"12abc", 64u << 20}, {"-5", 64u << 20},
  };
  for (const auto& c : cases) {
    kf::testing::ScopedEnv env("KUBEFORGE_KUBE_CONFIG_MAX_BYTES", c.env);
    EXPECT_EQ(SettingNumber(Setting::KubeConfigMaxBytes), c.want) << c.env.value_or("(unset)");
  }
}

}  // namespace
}  // namespace kf
