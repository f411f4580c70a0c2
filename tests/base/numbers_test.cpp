/*
 * Drives two parsers and one formatter through tables of input and expected result. The parsers
 * answer a text they refuse with an empty optional, so their tables mix accepted texts with near
 * misses, while the formatter is compared character by character. Rows are independent of each
 * other, and a failure prints the input of its row.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kf {
namespace {

// A leading 0 selects octal: 017 is 1 * 8 + 7 = 15, and 08 is refused because 8 is no octal digit.
// One past INT64_MAX gives nullopt instead of wrapping.
TEST(ParsePrefixedInt, SignPrefixAndRange) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"514", 514},
      {"-12", -12},
      {"+12", 12},
      {"0", 0},
      {"0x1F", 31},
      {"0X1f", 31},
      {"017", 15},
      {"-0x10", -16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"08", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParsePrefixedInt(text), want) << text;
}

// Width 0 reads as 0 even at the very end of the text, but position 11 of a 10-character date lies
// outside and is refused.
TEST(FixedDigits, ExactlyTheWidthInsideTheText) {
  struct Case {
    std::string_view text;
    std::size_t pos, width;
    std::optional<int> want;
  } cases[] = {
      {"2024-05-01", 0, 4, 2024},
      {"2024-05-01", 5, 2, 5},
      {"2024-05-01", 8, 2, 1},
      {"2024-05-01", 8, 3, std::nullopt},  // past the end
      {"2024-05-01", 11, 0, std::nullopt},
      {"2024-05-01", 3, 2, std::nullopt},  // '-' is no digit
      {"+1", 0, 2, std::nullopt},
      {"x", 1, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedDigits(c.text, c.pos, c.width), c.want) << c.text << " @" << c.pos;
}

TEST(PlainDecimal, ShortestDigitsWithoutExponent) {
  struct Case {
    double v;
    std::string want;
  } cases[] = {
      {1, "1"},
      {-2.5, "-2.5"},
      {1e21, "1000000000000000000000"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {-0.0, "-0"},
      {0.0, "0"},
      {123456789.125, "123456789.125"},
      {1.5e300, "15" + std::string(299, '0')},
      {5e-324, "0." + std::string(323, '0') + "5"},  // the smallest subnormal
      {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainDecimal(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace kf
