// What the rows show, leaving the screen, and a table that cannot be written.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "ScoreScreensFixture.h"
#include "screens/ScoreWords.h"

namespace scorescreens {
namespace {

using HighScoreTableView = ScoreScreensTest;

// The last two numbers of the first entry are its difficulty and time limit: 3 is shown as
// "Impossible" and 5 as "30 min.".
TEST_F(HighScoreTableView, AThreeEntryTableFillsThreeRowsAndEmptiesTheRest) {
  CVStdHighScore a = Entry("Ada", 9000, 3, 5);
  a.randomBoards = 1;
  a.repeatBoards = 0;
  a.boardsReached = 42;
  WriteTable(kPlayedTitle, {a, Entry("Bo", 3000), Entry("Cy", 100)});
  OpenHighScores();
  CVEntityHighScoreSceneType& t = Type();
  EXPECT_EQ(TextOf(t.names[0]), "Ada");
  EXPECT_EQ(TextOf(t.scores[0]), "9000");
  EXPECT_EQ(TextOf(t.boardsPlayed[0]), "42");
  EXPECT_EQ(TextOf(t.difficulty[0]), "Impossible");
  EXPECT_EQ(TextOf(t.random[0]), "On");
  EXPECT_EQ(TextOf(t.repeat[0]), "Off");
  EXPECT_EQ(TextOf(t.timeLimit[0]), "30 min.");
  EXPECT_EQ(TextOf(t.names[2]), "Cy");
  // The three entries use rows 0 to 2. Rows 3 to 9 must be blank in all seven columns, not only in
  // the name.
  for (size_t row = 3; row < 10; ++row) {
    for (ZGSceneEntry* cell : {t.names[row], t.scores[row], t.boardsPlayed[row], t.difficulty[row],
                               t.random[row], t.repeat[row], t.timeLimit[row]})
      EXPECT_EQ(TextOf(cell), "") << "row " << row + 1;
  }
}

// Difficulty has words for 0 to 3 and the time limit for 0 to 5. The values 7, -3, -1 and 6 fall
// outside on both sides, 6 being the first one past the end, and must not be used as an index.
TEST_F(HighScoreTableView, StoredNumbersOutsideTheirWordTablesShowAQuestionMark) {
  WriteTable(kPlayedTitle, {Entry("Odd", 500, 7, -1), Entry("Big", 400, -3, 6)});
  OpenHighScores();
  EXPECT_EQ(TextOf(Type().difficulty[0]), "?");
  EXPECT_EQ(TextOf(Type().timeLimit[0]), "?");
  EXPECT_EQ(TextOf(Type().difficulty[1]), "?");
  EXPECT_EQ(TextOf(Type().timeLimit[1]), "?");
}

TEST(ScoreWords, EveryStoredValueInRangeHasItsWordAndNothingElseDoes) {
  const char* difficulties[] = {"Easy", "Medium", "Hard", "Impossible"};
  // Runs from two below the first word to two past the last, so both edges are crossed: -2 to 5
  // for four words here, -2 to 7 for six words below.
  for (int32_t d = -2; d < 6; ++d)
    EXPECT_EQ(DifficultyWord(d), d >= 0 && d < 4 ? difficulties[d] : "?") << d;
  const char* limits[] = {"None", "5 min.", "10 min.", "15 min.", "20 min.", "30 min."};
  for (int32_t l = -2; l < 8; ++l)
    EXPECT_EQ(TimeLimitWord(l), l >= 0 && l < 6 ? limits[l] : "?") << l;
  EXPECT_EQ(DifficultyWord(INT32_MIN), "?");
  EXPECT_EQ(TimeLimitWord(INT32_MAX), "?");
  EXPECT_EQ(OnOffWord(0), "Off");
  // A stored flag need not be 1 to count as on.
  EXPECT_EQ(OnOffWord(-1), "On");
}

TEST_F(HighScoreTableView, ALongNameIsCutWithDotsInItsRowButKeptWholeInTheTable) {
  const std::string longName(32, 'W');
  WriteTable(kPlayedTitle, {Entry(longName, 500)});
  OpenHighScores();
  const std::string shown = Row(0);
  // Has to stop the test when it fails: with fewer than three characters the subtraction below
  // would wrap round and substr would throw. More than three also means that some of the name is
  // left before the dots.
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_EQ(state_.highScores.table.At(0).name, longName);
}

TEST_F(HighScoreTableView, DoneWritesTheRunsTableAndGoesToTheMenu) {
  WriteTable(kPlayedTitle, {Entry("Ada", 9000)});
  OpenHighScores();
  ClickOn(Type().done);
  // The move to the menu is only queued here, so the screen still exists and its hourglass can be
  // checked at the end.
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGameMenu,stdgamemenu"}));
  // Done writes Scores.cv2, a different file from the set's own one that ReadTable reads, so it is
  // loaded directly.
  ZGHighScoreTable runTable;
  CVStdHighScore prototype;
  runTable.Load(store_.folder + "Scores.cv2", prototype);
  ASSERT_EQ(runTable.Size(), 1u);
  EXPECT_EQ(runTable.At(0).name, "Ada");
  EXPECT_TRUE(Type().hourglass->instance->IsVisible()) << "busy while the screen is left";
}

TEST_F(HighScoreTableView, EscapeWithANameStillWaitingCompletesAndSavesItFirst) {
  EndGame("Player One", 5000);
  // Created through the registry because OpenHighScores would already have brought up the name
  // dialog. Here the score is still waiting with no dialog to receive the key.
  scene_ = registry_->Create<ZGEntity2DScene>({"CVHighScore", "highscores"}, kKindScene);
  Key(kGuiKeyEscape);  // before the first frame opens the dialog
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGameMenu,stdgamemenu"}));
  ZGHighScoreTable onDisk = ReadTable(kPlayedTitle);
  ASSERT_EQ(onDisk.Size(), 1u);
  EXPECT_EQ(onDisk.At(0).name, "Player One");
}

// Writes of more than a few bytes fail while this lives (a full disk, as far as the
// writer can tell).
class FileSizeLimit {
 public:
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error that the code under test can handle.
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    // The limit goes back first; restoring the handler first would leave a moment when a write
    // could kill the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  // The handler that signal() replaced, kept for the destructor.
  sighandler_t previous_;
};

TEST_F(HighScoreTableView, ATableThatCannotBeWrittenIsReportedAndTheOldFileStaysWhole) {
  WriteTable(kPlayedTitle, {Entry("Ada", 9000), Entry("Bo", 3000)});
  std::string before;
  {
    std::ifstream in(ScorePath(kPlayedTitle), std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  EndGame("Player One", 5000);
  OpenHighScores();
  {
    // The limit holds for every file the process writes, including test output sent to a file, so
    // it covers the key press alone and ends before anything is checked.
    FileSizeLimit full;
    Key(kGuiKeyEnter);
  }
  Frame();
  // The player is told, with the file's name.
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  auto* box = scene_->OpenDialog(0);
  EXPECT_EQ(box->GetDialogId(), CVEntityHighScoreScene::kSaveFailedId);
  std::string after;
  {
    // Compared byte for byte, so a partly written or shortened file would show up even if it still
    // loaded.
    std::ifstream in(ScorePath(kPlayedTitle), std::ios::binary);
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(after, before) << "the old table is left as it was";
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << "no temporary file is left behind";
  // Leaving is held while the message is up; once it is answered, Done goes on.
  Key(kGuiKeyEnter);
  Frame();
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
  ClickOn(Type().done);
  EXPECT_EQ(game_.queued.size(), 1u);
}

// One Enter both completes the waiting name and causes the failed save. The report must still be
// up after the next frame, and not be answered by that same key.
TEST_F(HighScoreTableView, TheReportOutlivesTheEnterThatCompletedAWaitingName) {
  EndGame("Player One", 5000);
  scene_ = registry_->Create<ZGEntity2DScene>({"CVHighScore", "highscores"}, kKindScene);
  {
    FileSizeLimit full;
    Key(kGuiKeyEnter);  // completes the name before any dialog is open
  }
  Frame();
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  EXPECT_EQ(scene_->OpenDialog(0)->GetDialogId(), CVEntityHighScoreScene::kSaveFailedId);
  EXPECT_EQ(NameDialog(), nullptr) << "the name was already taken";
}

TEST_F(HighScoreTableView, ARunTableThatCannotBeWrittenIsReportedBeforeLeaving) {
  // A folder of that name makes the write fail without any limit on the process, so it goes on
  // failing for the whole test.
  fs::create_directories(folder_ / "Scores.cv2");  // a folder where the file would go
  OpenHighScores();
  ClickOn(Type().done);
  EXPECT_TRUE(game_.queued.empty());
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  EXPECT_EQ(scene_->OpenDialog(0)->GetDialogId(), CVEntityHighScoreScene::kLeaveSaveFailedId);
  // Answering this report goes on to the menu by itself. The report of a failed name save has
  // another id and leaves the player on the screen until Done is clicked.
  Key(kGuiKeyEnter);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGameMenu,stdgamemenu"}));
}

}  // namespace
}  // namespace scorescreens
