// The board-set editor end to end: the real program, headless, driven by the scripts beside
// this file by mouse as a player makes a set: two boards painted with three kinds of brick,
// a stroke undone and redone, the first board test-played until a brick breaks, Escape back,
// saved; the game menu lists the set, a whole game on it is played and its score entered in
// its own table; a second start finds the set kept. And a board whose bricks are walled in
// by steel is named by the check before it is saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "FullGameRun.h"
#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVStdHighScore.h"
#include "gameplay/ZGHighScore.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvent-e2e-editor-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  ZGScreenshot Shot(const std::string& name) { return ReadShotOrFail((dir_ / name).string()); }
  fs::path UserFolder() const { return dir_ / "Orvane" / "Corvent"; }
  static std::string Script(const std::string& name) {
    return std::string(CORVENT_SOURCE_DIR) + "/tests/e2e/" + name;
  }
  static std::string Read(const fs::path& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }

  fs::path dir_;
};

// Cells of row `row` (columns `first` to `last`) of the 37-column field whose middle shows a
// red brick.
int RedCells(const ZGScreenshot& shot, int row, int first, int last) {
  int n = 0;
  for (int c = first; c <= last; ++c) {
    const uint16_t p = shot.At(32 + 16 * c, 48 + 16 * row);  // 5-5-5
    const int r = (p >> 10) & 31, g = (p >> 5) & 31;
    n += r > 18 && g < 11;
  }
  return n;
}

TEST_F(EditorEndToEnd, ANewSetIsPaintedTestedSavedListedPlayedAndKept) {
  FullGameRun run;
  run.menuScript = "editor_new_set.txt";
  run.endScript = "editor_new_set_end.txt";
  ASSERT_TRUE(run.Write(dir_)) << run.output;
  ASSERT_EQ(run.Play(dir_), 0) << run.output;

  // The stroke taken back and done again.
  const ZGScreenshot painted = Shot("editor-painted.png");
  const ZGScreenshot undone = Shot("editor-undone.png");
  const ZGScreenshot redone = Shot("editor-redone.png");
  const ZGRect orangeRow{40, 536, 280, 296};
  EXPECT_EQ(RedCells(painted, 15, 2, 29), 28);
  EXPECT_EQ(RedCells(undone, 15, 2, 30), 0);
  EXPECT_EQ(DifferingPixels(painted, redone, {24, 500, 40, 360}), 0);
  // The test game broke a brick of the board; Escape came back to the board as it was.
  const ZGScreenshot test = Shot("test-play.png");
  const int left = RedCells(test, 15, 2, 30);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 29) << "no brick of the lowest row broke in the test game";
  EXPECT_EQ(DifferingPixels(redone, Shot("editor-after-test.png"), orangeRow), 0);

  // The files of the set, as the game's loader reads them: two boards, three kinds on the
  // first, the texts typed.
  const fs::path boards = UserFolder() / "boards";
  ASSERT_TRUE(fs::exists(boards / "Weekend_Boards.set"));
  EXPECT_EQ(Read(boards / "Weekend_Boards.txt"), "Two boards made at home.");
  const std::string bytes = Read(boards / "Weekend_Boards.bds");
  CVBoardSetFile file;
  std::string error;
  ASSERT_TRUE(ParseBoardSetFile({bytes.begin(), bytes.end()}, file, error)) << error;
  EXPECT_EQ(file.version, kLatestBoardSetVersion);
  EXPECT_EQ(file.title, "Weekend Boards");
  EXPECT_EQ(file.author, "A. Player");
  ASSERT_EQ(file.boards.size(), 2u);
  std::set<int32_t> kinds(file.boards[0].cells.begin(), file.boards[0].cells.end());
  EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 3, 17}));
  EXPECT_EQ(std::count(file.boards[1].cells.begin(), file.boards[1].cells.end(), 5), 60);

  // The game menu listed it at once; the game on it went into its own table and replays.
  ZGHighScoreTable scores;
  CVStdHighScore prototype;
  scores.Load((UserFolder() / ScoreFileBaseName("Weekend Boards")).string(), prototype);
  ASSERT_EQ(scores.Size(), 1u) << run.output;
  EXPECT_EQ(scores.At(0).name, "Ada Lovelace");
  EXPECT_EQ(scores.At(0).score, run.score);
  EXPECT_GT(run.score, 0u);
  EXPECT_NE(Read(UserFolder() / "Replays" / "index.txt").find("Weekend Boards"), std::string::npos);

  // A second start of the game lists the set as the first left it.
  ASSERT_EQ(run.Play(dir_, Script("editor_kept.txt")), 0) << run.output;
  EXPECT_LT(DifferingPixels(Shot("menu-listed.png"), Shot("menu-again.png"), {140, 620, 60, 360}),
            50);
}

TEST_F(EditorEndToEnd, ABoardWithBricksWalledInIsNamedBeforeSaving) {
  FullGameRun run;
  ASSERT_EQ(run.Play(dir_, Script("editor_unclearable.txt")), 0) << run.output;
  const std::string log = Read(UserFolder() / "log.txt");
  EXPECT_NE(log.find("Board 1 \"Board 1\": 6 bricks are walled in by indestructible bricks"),
            std::string::npos)
      << log;
  // The question over the editor, and "No" kept the set unsaved.
  EXPECT_GT(DifferingPixels(Shot("check-named.png"), Shot("not-saved.png"), {180, 460, 150, 330}),
            2000);
  EXPECT_FALSE(fs::exists(UserFolder() / "boards" / "My_Board_Set.bds"));
}

}  // namespace
