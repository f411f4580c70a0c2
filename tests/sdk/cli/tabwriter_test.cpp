/*
 * Checks AlignTabs, which replaces the tabs that end cells with spaces so that columns line up.
 * Whole output strings are compared first; the later tests bound its work through a WorkCount and
 * its padding through kMaxAlignedCellWidth. A column's width is shared only by consecutive lines
 * that have a cell in it.
 */
#include "sdk/cli/cli.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace kf::cli {
namespace {

using testing::Repeat;

struct AlignCase {
  const char* what;
  std::string in;
  std::string want;
};

TEST(AlignTabs, Cases) {
  // In the first case the widest cell, "ccc", makes the column 3 + 2 = 5 wide, so "a" is followed
  // by four spaces. Text after the last tab belongs to no column and never counts towards a width.
  const AlignCase cases[] = {
      {"column is widest cell plus two", "a\tb\nccc\td\n", "a    b\nccc  d\n"},
      {"trailing text is not padded", "x\tlong trailing\nyy\tz\n", "x   long trailing\nyy  z\n"},
      {"a shorter line ends the block of the column beyond it", "a\tb\tc\nd\te\nf\tgggggg\th\n",
       "a  b  c\nd  e\nf  gggggg  h\n"},
      {"a line without tabs ends every block", "aaaa\tx\nplain\nb\ty\n", "aaaa  x\nplain\nb  y\n"},
      {"leading tabs are empty cells of width two", "\t\tx\n\t\ty\n", "    x\n    y\n"},
      {"cells at the end of a line are still padded", "a\t\nbbb\t\n", "a    \nbbb  \n"},
      {"two-byte characters count once", "\xC3\xA9\tx\nab\ty\n", "\xC3\xA9   x\nab  y\n"},
      {"wide characters count once each", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\tx\nab\ty\n",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  x\nab   y\n"},
      {"no final newline", "a\tb", "a  b"},
      {"text without tabs is unchanged", "plain\n\nlines", "plain\n\nlines"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AlignTabs(c.in), c.want) << c.what;
}

// One very wide cell used to widen its column for every line of its block, so the
// output grew with the square of the input.
TEST(AlignTabs, WorkGrowsLinearlyWithTheInput) {
  // One line with a cell n wide, then n lines with an empty cell. Padding those to the wide cell
  // would write about n * n spaces, some 4 million for n = 2000.
  auto input = [](std::size_t n) { return Repeat("x", n) + "\t\n" + Repeat("\t\n", n); };
  WorkCount small, large;
  const std::string a = AlignTabs(input(2000), &small);
  const std::string b = AlignTabs(input(16000), &large);
  EXPECT_GT(small.steps, 0u);
  // The input grows eightfold, so linear work stays under the factor of ten while quadratic work
  // would grow 64 times.
  EXPECT_LT(large.steps, 10 * small.steps) << small.steps << " then " << large.steps;
  EXPECT_LT(b.size(), 10 * a.size());
}

TEST(AlignTabs, CellsWiderThanTheLimitDoNotWidenTheirColumn) {
  const std::string wide(kMaxAlignedCellWidth + 1, 'w');
  const std::string widest(kMaxAlignedCellWidth, 'v');
  // One character over the limit, the wide cell keeps its own two spaces but "a" is padded as if
  // alone. Exactly at the limit it still counts, so "a" needs limit + 2 - 1 spaces.
  EXPECT_EQ(AlignTabs(wide + "\tx\na\ty\n"), wide + "  x\na  y\n");
  EXPECT_EQ(AlignTabs(widest + "\tx\na\ty\n"), widest + "  x\na" + std::string(kMaxAlignedCellWidth + 1, ' ') + "y\n");
}

}  // namespace
}  // namespace kf::cli
