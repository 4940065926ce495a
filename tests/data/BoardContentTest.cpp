// The shipped board content as a whole: a set for every title, each with enough distinct
// boards, none named like a test, the pattern-drawn sets in step with their text files,
// every brick kind in use and the packs growing harder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "BoardPatterns.h"
#include "BoardSheet.h"
#include "BoardText.h"
#include "Generator.h"
#include "gameplay/BoardSetTitles.h"

namespace fs = std::filesystem;

namespace {

// The text files in the source tree, not the generated data folder.
const fs::path kBoards = fs::path(CORVENT_SOURCE_DIR) / "data" / "boards";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the comparisons then report.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Building the content is shared: it is done once for the whole suite, and the tests only read it.
class BoardContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<std::string> errors;
    content_ = new GameContent(BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }
  // Returns null for an unknown title. The pointer leads into content_ and is good until the suite
  // is torn down.
  static const BoardSetDesign* Find(const std::string& title) {
    for (const BoardSetDesign& set : content_->boardSets)
      if (set.title == title) return &set;
    return nullptr;
  }
  static GameContent* content_;
};
GameContent* BoardContent::content_ = nullptr;

// Boards carry names in the file from version 5 on; the drawn sets name every board in
// either geometry.
TEST_F(BoardContent, EveryTitleHasASetOfAtLeastTenDistinctNamedBoards) {
  std::set<std::string> drawn;
  for (const PatternSetFiles& f : MakePatternBoardSets()) drawn.insert(f.set.title);
  // Title ids run from 1 up to and including the count.
  for (int32_t id = 1; id <= kBoardSetTitleCount; ++id) {
    const std::string title = BoardSetTitle(id);
    const BoardSetDesign* set = Find(title);
    ASSERT_NE(set, nullptr) << title;
    EXPECT_GE(set->boards.size(), 10u) << title;
    EXPECT_EQ(set->versus, IsVersusSet(title)) << title;
    // Starts empty for every set, so a board may recur in another set but not within its own. The
    // whole cell list is the key; a different name does not make a board distinct.
    std::set<std::vector<int32_t>> seen;
    for (const BoardDesign& board : set->boards) {
      EXPECT_TRUE(seen.insert(board.cells).second)
          << title << ": \"" << board.name << "\" repeats an earlier board";
      if (set->version >= 5 || drawn.count(title)) {
        EXPECT_FALSE(board.name.empty()) << title;
      }
    }
  }
}

TEST_F(BoardContent, PatternSetsAreInStepWithTheirTextFiles) {
  const std::vector<PatternSetFiles> sets = MakePatternBoardSets();
  ASSERT_FALSE(sets.empty());
  for (const PatternSetFiles& f : sets) {
    BoardSetDesign parsed;
    std::string error;
    ASSERT_TRUE(ParseBoardSetText(ReadText(kBoards / f.setFile), parsed, error))
        << f.setFile << ": " << error;
    // Both sides go through the formatter, so spacing or key order in the file does not matter,
    // only the parsed content. The description below is compared byte for byte.
    EXPECT_EQ(FormatBoardSetText(parsed), FormatBoardSetText(f.set))
        << f.setFile << " differs from what the patterns draw: run "
        << "corvent-data --write-boards data/boards";
    EXPECT_EQ(ReadText(kBoards / f.set.description), f.description) << f.set.description;
  }
}

TEST_F(BoardContent, EveryBrickKindAndBothGeometriesAreInUse) {
  std::set<char> used;
  std::set<uint32_t> widths;
  for (const BoardSetDesign& set : content_->boardSets) {
    widths.insert(set.columns);
    for (const BoardDesign& board : set.boards)
      for (int32_t v : board.cells) used.insert(CharForCell(v));
  }
  for (char c : std::string("roylgtcbnpmkwsudXMAIZH")) EXPECT_TRUE(used.count(c)) << c;
  // Equality, not inclusion: a set of any other width fails here too.
  EXPECT_EQ(widths, (std::set<uint32_t>{20, 37}));
}

// The last pack asks for more: more bricks to clear, and more of them stone or steel.
TEST_F(BoardContent, TheLastPackIsHarderThanTheFirst) {
  // Doubles, so that the averages per board below keep their fractions.
  struct Tally {
    double boards = 0, bricks = 0, tough = 0;
  };
  std::map<int32_t, Tally> packs;
  for (const BoardSetDesign& set : content_->boardSets) {
    Tally& t = packs[BoardSetPack(set.title)];
    for (const BoardDesign& board : set.boards) {
      t.boards += 1;
      for (int32_t v : board.cells) {
        const char c = CharForCell(v);
        // Empty cells and invincible bricks are not work to be done. The invincible ones still
        // count as tough on the next line, so tough is not a part of bricks.
        if (c != '.' && c != 'I') t.bricks += 1;
        if (c == 'M' || c == 'I' || c == 'A') t.tough += 1;
      }
    }
  }
  // Both packs need boards, as the averages divide by these counts.
  ASSERT_GT(packs[0].boards, 0);
  ASSERT_GT(packs[6].boards, 0);
  // Averages per board, so the packs may differ in size: at 100 bricks a board in pack 0, pack 6
  // needs more than 130.
  EXPECT_GT(packs[6].bricks / packs[6].boards, 1.3 * packs[0].bricks / packs[0].boards);
  // With 0.5 tough bricks a board in pack 0, pack 6 needs more than 5.
  EXPECT_GT(packs[6].tough / packs[6].boards, 10 * packs[0].tough / packs[0].boards);
}

// What a player lists and chooses from is made to be played: no title of the table, no
// shipped set and none of its boards or files is named like something made for a test.
TEST_F(BoardContent, NoShippedSetIsNamedLikeATest) {
  const std::regex testLike("test|trial|autoplay|fixture|sample|dummy|debug|placeholder",
                            std::regex::icase);
  for (int32_t id = 1; id <= kBoardSetTitleCount; ++id)
    EXPECT_FALSE(std::regex_search(BoardSetTitle(id), testLike)) << BoardSetTitle(id);
  for (const BoardSetDesign& set : content_->boardSets) {
    for (const std::string& text : {set.title, set.output, set.description})
      EXPECT_FALSE(std::regex_search(text, testLike)) << set.title << ": " << text;
    for (const BoardDesign& board : set.boards)
      EXPECT_FALSE(std::regex_search(board.name, testLike)) << set.title << ": " << board.name;
  }
  for (const auto& entry : fs::directory_iterator(kBoards))
    EXPECT_FALSE(std::regex_search(entry.path().filename().string(), testLike)) << entry.path();
}

TEST_F(BoardContent, TheContactSheetHasABoardPagePerPack) {
  std::set<int32_t> packs;
  // Counts the packs that really occur, so the expected number of pages follows the content.
  for (const BoardSetDesign& set : content_->boardSets) packs.insert(BoardSetPack(set.title));
  const std::vector<Canvas> pages = MakeBoardPages(*content_);
  ASSERT_EQ(pages.size(), packs.size());
  for (const Canvas& page : pages) EXPECT_GT(page.Height(), 200);
}

}  // namespace
