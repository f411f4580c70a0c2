/*
 * Checks how a hardware kind maps to its isolation: "shared" gives "public" and "dedicated" gives
 * "private" in the letter cases tried, while padded, empty or other text, even "public" and
 * "private" themselves, gives no value.
 */
#include "plugin/commands/order_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kf::plugin::commands {
namespace {

TEST(IsolationOfHardware, KindsInAnyLetterCase) {
  const struct {
    const char* hardware;
    std::optional<std::string> isolation;
  } cases[] = {
      {"shared", "public"},     {"SHARED", "public"},      {"Dedicated", "private"},
      {"dedicated", "private"}, {"", std::nullopt},        {" shared", std::nullopt},
      {"public", std::nullopt}, {"private", std::nullopt}, {"bare-metal", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IsolationOfHardware(c.hardware), c.isolation) << '"' << c.hardware << '"';
}

}  // namespace
}  // namespace kf::plugin::commands
