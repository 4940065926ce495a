/*
 * Feeds board set text built in memory to the parser, the formatter and the validator, and checks
 * the cells, messages and faults that come back. SetText and Rows build the input, and Faults
 * takes rows through the parser to the validator, so the validator tests depend on parsing working
 * first. Text that must be refused is matched by a fragment of its error message.
 */
#include <gtest/gtest.h>

#include "BoardText.h"

namespace {

// A version-4 set (20 x 20) with one board whose rows are given; missing rows are empty.
std::string SetText(const std::vector<std::string>& rows, const std::string& header = "") {
  std::string t = "title: Test Set\nversion: 4\noutput: Test.bds\n" + header + "board: One\n";
  // Given rows go in at whatever length they have, which lets a case pass a malformed one.
  for (size_t r = 0; r < 20; ++r) t += (r < rows.size() ? rows[r] : std::string(20, '.')) + "\n";
  return t;
}

TEST(BoardText, ReadsCellsColumnByColumnAndTheHeader) {
  BoardSetDesign set;
  std::string error;
  ASSERT_TRUE(ParseBoardSetText(SetText({"r..................X", ".I.................."},
                                        "author: Someone\nscrambled: yes\n"),
                                set, error))
      << error;
  EXPECT_EQ(set.title, "Test Set");
  EXPECT_EQ(set.author, "Someone");
  EXPECT_TRUE(set.scrambled);
  EXPECT_EQ(set.columns, 20u);
  EXPECT_EQ(set.bricks, "Bricks30.img");
  ASSERT_EQ(set.boards.size(), 1u);
  // Cells are indexed as column * 20 + row. The X at column 19 of row 0 is therefore cell 380;
  // stored row by row it would be cell 19.
  const auto& cells = set.boards[0].cells;
  EXPECT_EQ(cells[0 * 20 + 0], CellForChar('r'));
  EXPECT_EQ(cells[19 * 20 + 0], brick::kFirstExplosive);
  EXPECT_EQ(cells[1 * 20 + 1], brick::kInvincible);
}

// A header and one board of 20 empty rows of the given width.
std::string Rows(const std::string& head, size_t width) {
  // The head must end with its board line, because the rows follow it directly.
  std::string t = head;
  for (int r = 0; r < 20; ++r) t += std::string(width, '.') + "\n";
  return t;
}

TEST(BoardText, RefusesMalformedSetsWithTheLine) {
  struct Case {
    const char* what;
    std::string text;
    // A fragment to be found anywhere in the error, so a case can leave out the line number.
    const char* expected;
  };
  const std::string row(20, 'r');
  const Case cases[] = {
      {"short row", SetText({"rrr"}), "line 5: row has 3 cells, 20 expected"},
      {"unknown brick", SetText({std::string(19, 'r') + "q"}), "unknown brick character 'q'"},
      {"too few rows", "title: T\nversion: 4\noutput: T.bds\nboard: A\n" + row + "\n",
       "has 1 rows, 20 expected"},
      {"no title", Rows("version: 4\noutput: T.bds\nboard: A\n", 20), "the set has no title"},
      {"version out of range", "title: T\nversion: 8\n", "version must be 0 to 7"},
      {"board before version", "title: T\nboard: A\n", "\"version:\" must come before"},
      {"header after board", SetText({}) + "author: late\n", "header key \"author\" after"},
      {"bad output", "title: T\nversion: 5\noutput: T.txt\n", "output must end in .bds or .bdz"},
      {"extra outside version 7",
       Rows("title: T\nversion: 5\nextra: 1 2\noutput: T.bds\nboard: A\n", 37),
       "extra values are stored by version 7 only"},
  };
  for (const Case& c : cases) {
    BoardSetDesign set;
    std::string error;
    EXPECT_FALSE(ParseBoardSetText(c.text, set, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(BoardText, FormattedSetsReadBackUnchanged) {
  BoardSetDesign set;
  std::string error;
  ASSERT_TRUE(ParseBoardSetText(
      SetText({"rMAZH...............", "XXII................"}, "description: d.txt\nversus: no\n"),
      set, error));
  BoardSetDesign again;
  // The formatter's output goes straight back to the parser, so a form that the parser refuses
  // fails here with its message.
  ASSERT_TRUE(ParseBoardSetText(FormatBoardSetText(set), again, error)) << error;
  EXPECT_EQ(again.boards[0].cells, set.boards[0].cells);
  EXPECT_EQ(again.description, "d.txt");
  EXPECT_EQ(again.version, 4u);
}

std::vector<std::string> Faults(const std::vector<std::string>& rows,
                                const std::string& header = "") {
  BoardSetDesign set;
  std::string error;
  // EXPECT is used because ASSERT needs a function returning void.
  EXPECT_TRUE(ParseBoardSetText(SetText(rows, header), set, error)) << error;
  return ValidateBoardSet(set, 10);
}

TEST(BoardText, ValidatorFindsBoardsThatCannotBeCleared) {
  // A red brick sealed in steel on every side (the grid edge counts as a wall only at the
  // sides; the ball comes from above and below).
  auto sealed = Faults({"....................", ".III................", ".IrI................",
                        ".III................"});
  ASSERT_EQ(sealed.size(), 1u);
  EXPECT_NE(sealed[0].find("1 brick is walled in"), std::string::npos);

  // The same box with an explosive brick in its wall can be opened.
  EXPECT_TRUE(Faults({"....................", ".IXI................", ".IrI................",
                      ".III................"})
                  .empty());
  // A diagonal gap is not a way in.
  EXPECT_EQ(Faults({"I.I.................", ".I..................", "IrI.................",
                    "III................."})
                .size(),
            1u);

  // Steel alone gives nothing to clear, so a board that holds bricks can still be at fault.
  auto empty = Faults({"IIII................"});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].find("no brick to clear"), std::string::npos);

  // The brick is in row 0. The background test uses the same row without versus and gets no fault
  // for it.
  auto upper = Faults({"r..................."}, "versus: yes\n");
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_NE(upper[0].find("upper half"), std::string::npos);
}

TEST(BoardText, ValidatorChecksTheBackgroundNumber) {
  BoardSetDesign set;
  std::string error;
  std::string text = SetText({"r..................."});
  // "board: One\n" is 11 characters long, so the background line lands between the board line and
  // its first row.
  text.insert(text.find("board: One\n") + 11, "background: 12\n");
  ASSERT_TRUE(ParseBoardSetText(text, set, error)) << error;
  // Background 12 is refused against the 10 passed here.
  auto faults = ValidateBoardSet(set, 10);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("background 12 does not exist"), std::string::npos);
}

}  // namespace
