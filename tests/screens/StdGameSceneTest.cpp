// The game scene with a real play engine over a memory screen: starting and resuming,
// the saved game's life, pausing, quitting with a save (and a save that fails), the texts,
// and the result at game over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/CVGameplay.h"
#include "gameplay/CVSavedGame.h"
#include "screens/CVStdGameScene.h"
#include "screens/StdGameTestSupport.h"

namespace {

// Drives the standard game scene in simulated steps of 10 ms and checks what it leaves in the
// session, the recorded scene queue and the temporary folder. SetUp prepares what a start needs: a
// wired type, a set of two boards and one player. A test therefore changes the session or the disk
// before Open, since a new scene reads them while it is being made. After that, time passes only
// through Think or Run, while key presses and dialog answers go straight to the scene.
class StdGameSceneTest : public StdGameFixture {
 protected:
  void SetUp() override {
    Define(
        "class CVStdGame\ntype stdgame\nScoreEnt text,Label\nPlayerNameEnt text,Label\n"
        "DispText1Ent text,Label\n");
    type_ = TypeOf<CVEntityStdGameSceneType>("CVStdGame", "stdgame");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use type_
    // without checking it again.
    ASSERT_NE(type_, nullptr);
    AddSet("Practice Yard", 0, 2);
    state_.session.options.selectedBoardSet = 0;
    AddPlayer("Ann");
  }
  void AddPlayer(const std::string& name) {
    CVPlayerState p;
    p.name = name;
    state_.session.players.push_back(p);
  }
  std::unique_ptr<CVEntityStdGameScene> Open() {
    return Make<CVEntityStdGameScene>("CVStdGame", "stdgame", kKindScene);
  }
  void Run(CVEntityStdGameScene& scene, float ms) {
    // Each pass is one frame of 10 ms, so Run(scene, 50) thinks five times.
    for (float t = 0; t < ms; t += 10.0f) scene.Think(10.0f);
  }
  bool SavedGameExists() const { return std::filesystem::exists(SavedGamePath()); }
  CVEntityStdGameSceneType* type_ = nullptr;
};

TEST_F(StdGameSceneTest, ANewGameDeletesTheSavedGameOnceItHasStarted) {
  // The content is no valid save; only the file's existence matters here. It is gone without a
  // call to Run, so the start itself removes it.
  std::ofstream(SavedGamePath()) << "an older game";
  auto scene = Open();
  EXPECT_TRUE(scene->IsStarted());
  EXPECT_FALSE(SavedGameExists());
}

TEST_F(StdGameSceneTest, AGameThatCannotStartKeepsTheSavedGameAndGoesBack) {
  std::ofstream(SavedGamePath()) << "an older game";
  state_.session.players.clear();
  auto scene = Open();
  EXPECT_FALSE(scene->IsStarted());
  EXPECT_TRUE(SavedGameExists());
  scene->Think(10.0f);
  // Comparing the whole queue also proves that the menu is asked for once and nothing else is
  // queued.
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGameMenu|stdgamemenu"}));
}

TEST_F(StdGameSceneTest, TheTextsShowWhatTheEngineSays) {
  auto scene = Open();
  Run(*scene, 50.0f);
  std::string text;
  // Entry 5 is the player's name line and entry 1 the message line; TextFor(0) gives the score.
  type_->texts[5]->instance->GetString(kPropGetText, text);
  EXPECT_EQ(text, "Player: Ann");
  type_->texts[1]->instance->GetString(kPropGetText, text);
  EXPECT_EQ(text, "Get Ready");
  EXPECT_EQ(scene->TextFor(0), "0");
  EXPECT_TRUE(game_.IsPointerHoldWanted());
}

TEST_F(StdGameSceneTest, PPressedTwiceWithinASecondPausesOnceAndPAgainResumes) {
  auto scene = Open();
  Run(*scene, 1100.0f);
  scene->KeyPress('p');
  scene->Think(10.0f);
  EXPECT_TRUE(scene->Gameplay()->IsPaused());
  EXPECT_FALSE(game_.IsPointerHoldWanted());
  // This press is held back, not lost. The game is still paused 510 ms after the first press and
  // has resumed by 1110 ms, with no further key. The capital letter counts as the same key.
  scene->KeyPress('P');
  Run(*scene, 500.0f);
  EXPECT_TRUE(scene->Gameplay()->IsPaused());
  Run(*scene, 600.0f);
  EXPECT_FALSE(scene->Gameplay()->IsPaused());
  EXPECT_TRUE(game_.IsPointerHoldWanted());
}

TEST_F(StdGameSceneTest, ANewLifeBeginsWithAPageTurn) {
  auto scene = Open();
  Run(*scene, 200.0f);
  // An empty queue here means that the front entry checked below was caused by the death.
  ASSERT_TRUE(game_.queued.empty());
  scene->Gameplay()->Death();
  Run(*scene, 3000.0f);
  ASSERT_FALSE(game_.queued.empty());
  EXPECT_EQ(game_.queued.front(), "|");  // no such scene: the loop turns the page in place
}

TEST_F(StdGameSceneTest, LosingTheFocusPausesAndLetsThePointerGo) {
  auto scene = Open();
  Run(*scene, 100.0f);
  game_.SetInactive(true);
  // SetInactive only sets a flag, so the scene needs a frame to notice it.
  scene->Think(10.0f);
  EXPECT_TRUE(scene->Gameplay()->IsPaused());
  EXPECT_FALSE(game_.IsPointerHoldWanted());
}

TEST_F(StdGameSceneTest, EscapeAsksOnlyAfterASecondAndNeverWhileDying) {
  auto scene = Open();
  Run(*scene, 500.0f);
  scene->KeyPress(kGuiKeyEscape);
  EXPECT_EQ(scene->OpenDialogCount(), 0u);
  // This brings the clock to 1100 ms, past the first second, so only the death can be what stops
  // the second Escape.
  Run(*scene, 600.0f);
  scene->Gameplay()->Death();
  scene->KeyPress(kGuiKeyEscape);
  EXPECT_EQ(scene->OpenDialogCount(), 0u);
}

TEST_F(StdGameSceneTest, QuittingWithYesSavesTheGameForResume) {
  auto scene = Open();
  Run(*scene, 1100.0f);
  scene->Gameplay()->SetScore(1234);
  scene->KeyPress(kGuiKeyEscape);
  ASSERT_EQ(scene->OpenDialogCount(), 1u);
  EXPECT_EQ(MessageOf(*scene),
            "Are you sure you want to quit?\r\n\r\nIf you choose 'Yes' your game will be\r\nsaved "
            "so that you may resume it later.");
  EXPECT_FALSE(game_.IsPointerHoldWanted());
  // Closing the box saves and queues the menu within the call; no Think follows before the checks.
  scene->OpenDialog(0)->Close(kDialogYes);
  EXPECT_EQ(game_.queued.back(), "CVStdGameMenu|stdgamemenu");
  // A fresh session is loaded, so the score and name can only have come from the file.
  CVGameSession loaded;
  ASSERT_TRUE(LoadSavedGame(loaded, state_.boardSets, SavedGamePath()));
  ASSERT_EQ(loaded.players.size(), 1u);
  EXPECT_EQ(loaded.players[0].score, 1234u);
  EXPECT_EQ(loaded.players[0].name, "Ann");
}

TEST_F(StdGameSceneTest, ResumeBringsBackTheSameBoardScoreAndPaddles) {
  auto scene = Open();
  Run(*scene, 1100.0f);
  scene->Gameplay()->SetScore(777);
  scene->Gameplay()->SetPaddles(2);
  // AddSet puts bricks at columns 5 and 6 of row 12. Removing one and keeping the other shows
  // later that the board was restored as played, neither reset nor emptied.
  scene->Gameplay()->WorkingBoard().At(6, 12) = 0;
  scene->KeyPress(kGuiKeyEscape);
  scene->OpenDialog(0)->Close(kDialogYes);
  // The scene works on state_ through its wiring, so it is destroyed before the load refills that
  // session.
  scene.reset();
  ASSERT_TRUE(LoadSavedGame(state_.session, state_.boardSets, SavedGamePath()));
  state_.session.resumeRequested = true;
  auto resumed = Open();
  ASSERT_TRUE(resumed->IsStarted());
  EXPECT_FALSE(state_.session.resumeRequested);
  EXPECT_FALSE(SavedGameExists());  // a saved game is resumed once
  EXPECT_EQ(resumed->Gameplay()->Score(), 777u);
  EXPECT_EQ(resumed->Gameplay()->Paddles(), 2);
  EXPECT_EQ(resumed->Gameplay()->WorkingBoard().At(6, 12), 0);
  EXPECT_EQ(resumed->Gameplay()->WorkingBoard().At(5, 12), 1);
}

TEST_F(StdGameSceneTest, ASaveThatFailsIsReportedAndThePlayerChooses) {
  // A folder with something in it where the file should go: it can be neither removed
  // nor replaced.
  std::filesystem::create_directories(SavedGamePath());
  std::ofstream(SavedGamePath() + "/keep") << "x";
  auto scene = Open();
  Run(*scene, 1100.0f);
  scene->KeyPress(kGuiKeyEscape);
  scene->OpenDialog(0)->Close(kDialogYes);
  // The quit box has closed and the failure box has taken its place, so the count is still one.
  ASSERT_EQ(scene->OpenDialogCount(), 1u);
  EXPECT_NE(MessageOf(*scene).find("could not be saved"), std::string::npos);
  // The empty check comes first because back() on an empty vector is undefined.
  EXPECT_TRUE(game_.queued.empty() || game_.queued.back() != "CVStdGameMenu|stdgamemenu");
  scene->OpenDialog(0)->Close(kDialogNo);
  EXPECT_EQ(scene->OpenDialogCount(), 0u);
  EXPECT_TRUE(game_.queued.empty() || game_.queued.back() != "CVStdGameMenu|stdgamemenu");
  Run(*scene, 1100.0f);
  scene->KeyPress(kGuiKeyEscape);
  scene->OpenDialog(0)->Close(kDialogYes);
  // The first Yes answers the quit box and the save fails again; this one answers the failure box
  // and leaves without a save.
  scene->OpenDialog(0)->Close(kDialogYes);
  EXPECT_EQ(game_.queued.back(), "CVStdGameMenu|stdgamemenu");
}

TEST_F(StdGameSceneTest, GameOverWithoutAHighScoreScreenRecordsTheScoreFiles) {
  auto scene = Open();
  Run(*scene, 200.0f);
  scene->Gameplay()->SetScore(500);
  // With the last paddle in play, Death ends the game instead of beginning a new life.
  scene->Gameplay()->SetPaddles(1);
  scene->Gameplay()->Death();
  Run(*scene, 3000.0f);
  ASSERT_TRUE(scene->IsOver());
  EXPECT_EQ(game_.queued.back(), "CVStdGameMenu|stdgamemenu");
  // The set's own score file takes its name from the set's title.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Practice Yard.cvs"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Scores.cv2"));
  ASSERT_EQ(state_.highScores.table.Size(), 1u);
  EXPECT_EQ(state_.highScores.table.At(0).score, 500u);
  EXPECT_FALSE(SavedGameExists());
}

TEST_F(StdGameSceneTest, GameOverGoesToTheHighScoreScreenWhenThereIsOne) {
  // A plain scene class under the high-score screen's names stands in for the real one.
  registry_->RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntity2DSceneType>>(),
                               "CVHighScore");
  // Without this definition the game returns to the menu and writes the score files itself, as the
  // test before this one shows.
  Define("class CVHighScore\ntype highscores\n");
  auto scene = Open();
  Run(*scene, 200.0f);
  scene->Gameplay()->SetScore(500);
  scene->Gameplay()->SetPaddles(1);
  scene->Gameplay()->Death();
  Run(*scene, 3000.0f);
  ASSERT_TRUE(scene->IsOver());
  EXPECT_EQ(game_.queued.back(), "CVHighScore|highscores");
  // That screen takes the name and writes the files.
  ASSERT_NE(state_.highScores.shared.pendingScore, nullptr);
  EXPECT_EQ(state_.highScores.shared.pendingScore->score, 500u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Scores.cv2"));
}

}  // namespace
