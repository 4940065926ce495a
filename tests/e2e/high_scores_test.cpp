// The real program shows the high-score screen with a full table and the help pages, driven
// by a headless script as a player would, and the screenshots show what a player sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FullGameRun.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVStdHighScore.h"
#include "support/ScreenshotReader.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

class HighScoresScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corvent-hs-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Orvane" / "Corvent");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A full table for every title outside the "other" pack, in the per-user data folder
  // the game keeps its score files in.
  void WriteFullTables() {
    const char* names[] = {
        "Marta", "Zo\xEB \xC6r\xF8", "Tobias", "Ingrid", "Kai", "Nadia", "Ruben", "Lena", "Otto",
        "Sam"};
    ZGHighScoreTable table;
    for (int i = 0; i < 10; ++i) {
      CVStdHighScore e;
      e.name = names[i];
      e.score = 100000u - 9000u * static_cast<uint32_t>(i);
      e.boardsReached = 30 - 2 * i;
      e.difficulty = i % 4;
      e.timeLimit = i % 6;
      e.randomBoards = i % 2;
      e.repeatBoards = (i / 2) % 2;
      table.Insert(e, false);
    }
    for (int32_t id = 1; id <= kBoardSetTitleCount; ++id) {
      const std::string title = BoardSetTitle(id);
      if (BoardSetPack(title) == kOtherPack) continue;
      ASSERT_TRUE(table.Save((dir_ / "Orvane" / "Corvent" / ScoreFileBaseName(title)).string()));
    }
  }
  int Run(const std::string& scene, const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    const std::string command = "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + dir_.string() +
                                "' XDG_DATA_HOME='" + dir_.string() +
                                "' CORVENT_COMMON_DATA_HOME= CORVENT_REPAINT_CHECK=1 '" CORVENT_BINARY_DIR
                                "/corvent' --headless --scene " +
                                scene + " --script script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() {
    std::string text;
    ReadWholeFile(dir_ / "out.txt", text);
    return text;
  }
  ZGScreenshot Shot(const std::string& name) {
    ZGScreenshot shot;
    std::string error;
    EXPECT_TRUE(ReadScreenshot((dir_ / name).string(), shot, error)) << name << ": " << error;
    return shot;
  }
  // Pixels of light lettering inside x0..x1, y0..y1 (exclusive ends).
  static int LightPixels(const ZGScreenshot& s, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1 && y < s.height; ++y)
      for (int x = x0; x < x1 && x < s.width; ++x) {
        const uint16_t p = s.At(x, y);
        if (((p >> 10) & 31) >= 24 && ((p >> 5) & 31) >= 24 && (p & 31) >= 20) ++count;
      }
    return count;
  }
  // Lettering in each of the ten rows' name column.
  static void ExpectRows(const ZGScreenshot& s, bool filled) {
    for (int row = 0; row < 10; ++row) {
      const int top = 227 + 15 * row;
      const int light = LightPixels(s, 34, top - 1, 216, top + 13);  // the name column
      if (filled)
        EXPECT_GT(light, 10) << "row " << row + 1 << " shows a name";
      else
        EXPECT_EQ(light, 0) << "row " << row + 1 << " is empty";
    }
  }

  fs::path dir_;
};

TEST_F(HighScoresScript, AFullTableThenAnEmptyPackThenBackAgain) {
  WriteFullTables();
  // Pack buttons are 72 wide from x 16, 76 apart, at y 46.
  ASSERT_EQ(Run("highscores",
                "1300 screenshot full.png\n"
                "1400 click 584 58\n"  // "Extras": no tables
                "+300 screenshot extras.png\n"
                "+100 click 432 58\n"  // "Forces": its first title has a table
                "+300 screenshot back.png\n"),
            0)
      << Output();
  ExpectRows(Shot("full.png"), true);
  ExpectRows(Shot("extras.png"), false);
  ExpectRows(Shot("back.png"), true);
}

TEST_F(HighScoresScript, AHelpPageTurnsToItsSecondPage) {
  ASSERT_EQ(Run("helppowerups",
                "1300 screenshot page1.png\n"
                "1400 key space\n"
                "+200 screenshot page2.png\n"),
            0)
      << Output();
  const ZGScreenshot first = Shot("page1.png"), second = Shot("page2.png");
  // Text fills the panel on both pages, and the pages differ below the heading.
  EXPECT_GT(LightPixels(first, 40, 80, 600, 420), 2000);
  EXPECT_GT(LightPixels(second, 40, 80, 600, 420), 1000);
  int differing = 0;
  for (int y = 90; y < 420; ++y)
    for (int x = 40; x < 600; ++x) differing += first.At(x, y) != second.At(x, y);
  EXPECT_GT(differing, 1000);
}

// The end of a real game, played from the main menu by a script with a fixed seed (see
// FullGameRun.h): the set "Sandbox", then the text page, then the high scores. The mouse
// lets the balls go from the start, so the game is short and its score small.
class HighScoresAfterAGame : public HighScoresScript {
 protected:
  fs::path UserFolder() const { return dir_ / "Orvane" / "Corvent"; }
  fs::path SandboxTable() const { return UserFolder() / ScoreFileBaseName("Sandbox"); }
  static int Differing(const ZGScreenshot& a, const ZGScreenshot& b, int x0, int y0, int x1,
                       int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  }
  // The name dialog's part of the screen.
  static constexpr int kDialog[4] = {170, 180, 470, 300};
};

TEST_F(HighScoresAfterAGame, AQualifyingScoreAsksForTheNameWhichTheTableAndItsFileKeep) {
  FullGameRun run;
  run.boardsToClear = 0;
  ASSERT_TRUE(run.Write(dir_)) << run.output;
  ASSERT_GT(run.score, 0u) << run.output;
  ASSERT_EQ(run.Play(dir_), 0) << run.output;

  const ZGScreenshot asking = Shot("full-name-entry.png");
  const ZGScreenshot named = Shot("full-table.png");
  const ZGScreenshot other = Shot("full-other-set.png");
  const ZGScreenshot again = Shot("full-table-again.png");
  // The dialog stands over the table while the name is asked for, and goes with Enter.
  EXPECT_GT(Differing(asking, named, kDialog[0], kDialog[1], kDialog[2], kDialog[3]), 2000);
  // Row 1 shows the name; the next set has no table; back on "Sandbox" the name is there.
  EXPECT_GT(LightPixels(named, 52, 226, 240, 240), 10);
  ExpectRows(other, false);
  EXPECT_GT(LightPixels(again, 52, 226, 240, 240), 10);
  EXPECT_EQ(Differing(named, again, 52, 226, 240, 240), 0);

  // The file on disk holds the name and the game's score, no longer marked new.
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(SandboxTable().string(), prototype);
  ASSERT_EQ(table.Size(), 1u) << run.output;
  EXPECT_EQ(table.At(0).name, "Ada Lovelace");
  EXPECT_EQ(table.At(0).score, run.score);
  EXPECT_EQ(table.IndexOfNew(), -1);
  // Leaving the screen wrote the run's table to "Scores.cv2" too.
  ZGHighScoreTable run2;
  run2.Load((UserFolder() / "Scores.cv2").string(), prototype);
  ASSERT_EQ(run2.Size(), 1u);
  EXPECT_EQ(run2.At(0).name, "Ada Lovelace");
}

TEST_F(HighScoresAfterAGame, AScoreBelowTheTenthAsksForNoName) {
  // Ten scores from 100000 down to 19000 for "Sandbox"; the short game earns far less.
  const char* names[] = {"Marta", "Tobias", "Ingrid", "Kai", "Nadia",
                         "Ruben", "Lena",   "Otto",   "Sam", "Vera"};
  ZGHighScoreTable full;
  for (int i = 0; i < 10; ++i) {
    CVStdHighScore e;
    e.name = names[i];
    e.score = 100000u - 9000u * static_cast<uint32_t>(i);
    e.boardsReached = 10 - i;
    full.Insert(e, false);
  }
  ASSERT_TRUE(full.Save(SandboxTable().string()));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(SandboxTable(), before));

  FullGameRun run;
  run.boardsToClear = 0;
  ASSERT_TRUE(run.Write(dir_)) << run.output;
  ASSERT_LT(run.score, 19000u) << "the scripted game reached the full table";
  ASSERT_EQ(run.Play(dir_), 0) << run.output;

  // No dialog: the screen where the name would be asked for is the table itself, full,
  // and the typed keys and Enter change nothing on it.
  const ZGScreenshot asking = Shot("full-name-entry.png");
  const ZGScreenshot after = Shot("full-table.png");
  ExpectRows(asking, true);
  EXPECT_EQ(Differing(asking, after, 0, 0, 640, 480), 0);
  // The table on disk is the one written before, byte for byte.
  std::string now;
  ASSERT_TRUE(ReadWholeFile(SandboxTable(), now));
  EXPECT_EQ(now, before);
}

}  // namespace
