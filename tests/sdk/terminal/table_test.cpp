/*
 * Compares the exact text that a table writes to a string stream, and the screen width counted for
 * single strings. Rows are collected by Add and written by Print; the first Print also writes the
 * header, and later ones write just the rows added since, with the column widths carried over.
 * Colour is switched off around the table tests because some of them turn it on.
 */
#include "sdk/terminal/table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/terminal/colors.h"

namespace kf::terminal {
namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { SetColorSupport(false); }
  void TearDown() override { SetColorSupport(false); }
  std::ostringstream out;
};

TEST(ScreenWidth, CountsCharactersWithThreeByteOnesDouble) {
  struct Case {
    std::string text;
    std::size_t width;
  };
  // The quoted word is 9 letters plus two quotes of width 2, which gives 13. Malformed sequences
  // fall back to one column per byte, so a cut-off character of two bytes counts 2.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\u2018dedicated\u2019", 13},  // typographic quotes are three bytes each
      {"\u00e9t\u00e9", 3},           // two-byte characters count one
      {"\u65e5\u672c", 4},            // ideographs count two
      {"\U0001F600", 1},              // four-byte characters count one
      {"\xff\xfe", 2},                // invalid bytes count one each
      {"\xe4\xb8", 2},                // a cut-off three-byte character
      {"\xe0\x80\x80", 3},            // overlong form is not a character
      {"\xed\xa0\x80", 3},            // nor is a surrogate
      {"\x1b[1;36mabc\x1b[0m", 3},    // colour sequences count nothing
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenWidth(c.text), c.width) << ::testing::PrintToString(c.text);
}

TEST_F(TableTest, PadsToWidestCellWithThreeSpacesAfterEveryCell) {
  PrintableTable table(out, {"ID", "Name"});
  table.Add({"abc", "x"});
  table.Print();
  // abc makes the first column 3 wide, so ID gets one blank of padding plus the three. The last
  // cell is not padded to its column: x under Name is followed by three blanks, not six.
  EXPECT_EQ(out.str(), "ID    Name   \nabc   x   \n");
}

TEST_F(TableTest, ColoursHeaderCellsAndFirstCellOfRows) {
  SetColorSupport(true);
  PrintableTable table(out, {"ID", "Name"});
  table.Add({"abc", "x"});
  table.Print();
  // The blanks come after the reset code, so padding is never coloured.
  EXPECT_EQ(out.str(),
            "\x1b[1;39mID\x1b[0m    \x1b[1;39mName\x1b[0m   \n"
            "\x1b[1;36mabc\x1b[0m   x   \n");
}

TEST_F(TableTest, HeaderOnlyWhenNoRowsAndNoCellsAddsNothing) {
  PrintableTable table(out, {"A", "Bee"});
  table.Add({});
  table.Print();
  EXPECT_EQ(out.str(), "A   Bee   \n");
}

TEST_F(TableTest, LaterPrintsKeepWidthsAndSkipTheHeader) {
  PrintableTable table(out, {"A", "B"});
  table.Add({"a", "1"});
  table.Print();
  // This row widens the first column from 1 to 4, so the later x gets 3 + 3 blanks. Lines already
  // written keep their old layout.
  table.Add({"long", "2"});
  table.Print();
  table.Add({"x", "3"});
  table.Print();
  EXPECT_EQ(out.str(),
            "A   B   \n"
            "a   1   \n"
            "long   2   \n"
            "x      3   \n");
}

TEST_F(TableTest, MultiLineCellSpreadsOverPhysicalLines) {
  PrintableTable table(out, {"K", "V"});
  // The second physical line has no text for V, but that empty cell still adds its three blanks:
  // bb is followed by 3 + 3.
  table.Add({"a\nbb", "c"});
  table.Print();
  EXPECT_EQ(out.str(),
            "K    V   \n"
            "a    c   \n"
            "bb      \n");
}

TEST_F(TableTest, HeaderWiderThanCellsSetsColumnWidth) {
  PrintableTable table(out, {"Identifier", "N"});
  table.Add({"1", "x"});
  table.Print();
  EXPECT_EQ(out.str(), "Identifier   N   \n1            x   \n");
}

TEST_F(TableTest, PadsByScreenWidthNotBytes) {
  SetColorSupport(true);
  PrintableTable table(out, {"Name", "V"});
  table.Add({"\u2018dedicated\u2019", "1"});
  // This cell arrives coloured and is coloured again as the first of its row, so the codes nest.
  // They count as no width: ab is 2 wide in a column of 13, which gives 11 + 3 blanks.
  table.Add({EntityNameColor("ab"), "2"});
  table.Print();
  EXPECT_EQ(out.str(),
            "\x1b[1;39mName\x1b[0m            \x1b[1;39mV\x1b[0m   \n"
            "\x1b[1;36m\u2018dedicated\u2019\x1b[0m   1   \n"
            "\x1b[1;36m\x1b[1;36mab\x1b[0m\x1b[0m              2   \n");
}

TEST_F(TableTest, RowsWithFewerOrMoreCellsThanHeaders) {
  PrintableTable table(out, {"A", "B", "C"});
  table.Add({"x"});
  // The fourth cell has no header and is still written, while the short row above simply ends
  // after its only cell.
  table.Add({"y", "z", "w", "extra"});
  table.Print();
  EXPECT_EQ(out.str(),
            "A   B   C   \n"
            "x   \n"
            "y   z   w   extra   \n");
}

}  // namespace
}  // namespace kf::terminal
