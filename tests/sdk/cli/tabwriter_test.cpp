#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

namespace kf::cli {
namespace {

struct AlignCase {
  const char* what;
  std::string in;
  std::string want;
};

TEST(AlignTabs, Cases) {
  const AlignCase cases[] = {
      {"column is widest cell plus two", "a\tb\nccc\td\n", "a    b\nccc  d\n"},
      {"trailing text is not padded", "x\tlong trailing\nyy\tz\n", "x   long trailing\nyy  z\n"},
      {"a shorter line ends the block of the column beyond it",
       "a\tb\tc\nd\te\nf\tgggggg\th\n", "a  b  c\nd  e\nf  gggggg  h\n"},
      {"a line without tabs ends every block", "aaaa\tx\nplain\nb\ty\n", "aaaa  x\nplain\nb  y\n"},
      {"leading tabs are empty cells of width two", "\t\tx\n\t\ty\n", "    x\n    y\n"},
      {"cells at the end of a line are still padded", "a\t\nbbb\t\n", "a    \nbbb  \n"},
      {"two-byte characters count once", "\xC3\xA9\tx\nab\ty\n", "\xC3\xA9   x\nab  y\n"},
      {"wide characters count once each",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\tx\nab\ty\n",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  x\nab   y\n"},
      {"no final newline", "a\tb", "a  b"},
      {"text without tabs is unchanged", "plain\n\nlines", "plain\n\nlines"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AlignTabs(c.in), c.want) << c.what;
}

}  // namespace
}  // namespace kf::cli
