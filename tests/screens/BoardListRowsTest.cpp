// The rows of the board lists: titles cut and padded so the counts end in the last column.
#include <gtest/gtest.h>

#include "screens/BoardListRows.h"
#include "support/CaseName.h"

namespace {

struct RowCase {
  const char* name;
  const char* title;
  uint32_t count;
  int32_t width;
  const char* row;
};

class StdRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(StdRows, TitleThenCountInTheLastColumn) {
  const RowCase& c = GetParam();
  EXPECT_EQ(StdBoardListRow(c.title, c.count, c.width), c.row);
}

// The title gets the width less four, and blanks push the count to the right edge. At width 10,
// "Powder Keg Deluxe" is cut to 6 characters, three blanks follow, and the 5 lands in column 10.
// The count itself is never cut: a width of -5 is taken as 0 and still gives "9".
INSTANTIATE_TEST_SUITE_P(
    Cases, StdRows,
    ::testing::Values(RowCase{"ShortTitle", "Keg", 12, 10, "Keg     12"},
                      RowCase{"TitleCutToWidthLessFour", "Powder Keg Deluxe", 5, 10, "Powder   5"},
                      RowCase{"ThreeDigitCount", "Spiral", 100, 12, "Spiral   100"},
                      RowCase{"TitleFillsItsRoom", "ABCDEF", 7, 10, "ABCDEF   7"},
                      RowCase{"NoRoomForTheTitle", "Keg", 25, 3, " 25"},
                      RowCase{"NegativeWidthIsZero", "Keg", 9, -5, "9"}),
    CaseName());

TEST(VersusRows, PackIconsReplaceTheFirstTwoCharacters) {
  // Width 14: "**" + title cut to 8, blanks up to 14 - 2 - 2 = 10, then the count.
  // A pack without an icon has a blank mark, never two stray characters.
  EXPECT_EQ(VersusBoardListRow("Powder Keg", 24, 14, 2), "  Powder K24");
  const std::string pack0 = VersusBoardListRow("Keg", 3, 10, 0);
  EXPECT_EQ(static_cast<unsigned char>(pack0[0]), 0xD5);
  EXPECT_EQ(static_cast<unsigned char>(pack0[1]), 0xD6);
  EXPECT_EQ(pack0.substr(2), "Keg  3");
  const std::string pack1 = VersusBoardListRow("Keg", 3, 10, 1);
  EXPECT_EQ(static_cast<unsigned char>(pack1[0]), 0xD7);
  EXPECT_EQ(static_cast<unsigned char>(pack1[1]), 0xD8);
  const std::string pack7 = VersusBoardListRow("Keg", 3, 10, 7);
  EXPECT_EQ(static_cast<unsigned char>(pack7[0]), 0xD3);
  EXPECT_EQ(static_cast<unsigned char>(pack7[1]), 0xD4);
}

TEST(VersusRows, TinyWidthsNeverCutBelowTheIcons) {
  const std::string row = VersusBoardListRow("Keg", 7, 0, 3);
  EXPECT_EQ(row, "  7");
}

}  // namespace
