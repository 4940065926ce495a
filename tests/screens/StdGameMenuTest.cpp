// The game menu: packs and the board list, resume, the options dialog with Cancel, the
// high scores without a set, and the ways into a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/CVSavedGame.h"
#include "screens/CVGameOptionsScene.h"
#include "screens/CVStdGameMenuScene.h"
#include "screens/StdGameTestSupport.h"

namespace {

// Builds a menu from definition text with plain buttons at known positions, then drives it by
// clicks and keys. Tests set settings_ and write any saved game before Open(), because the menu
// takes its starting pack, set and resume state from them. Elements are reached through the
// entries of type_, and results are read from the session options, settings_ and the scenes queued
// on game_.
class StdGameMenuTest : public StdGameFixture {
 protected:
  void SetUp() override {
    Define("class animsprite\ntype Frames\n");
    Define("class text\ntype Author\nFontEnt font,Test\n");
    std::string menu =
        "class CVStdGameMenu\ntype stdgamemenu\nBoardListEnt ListBox,L\nBoardListEntPos 0,200\n"
        "BoardSetAuthorEnt text,Author\nNotInstalledEnt animsprite,Frames\n"
        "BoardPacksBigEnt animsprite,Frames\n";
    const char* buttons[] = {"Back", "Start", "Resume", "HotSeat", "Options", "HighScore", "Help"};
    // Places the buttons 50 apart along the top row: Back at x 0, Start at 50, and so on to Help
    // at 300. Click() aims at these positions, so the buttons must not cover each other.
    for (int i = 0; i < 7; ++i)
      menu += std::string(buttons[i]) + "Ent button,B\n" + buttons[i] + "EntPos " +
              std::to_string(i * 50) + ",0\n";
    // The names count from 1 but the arrays of the type count from 0: disabledPackButtons[4] is
    // DisabledPack5, at 250,100, and stands for pack 4. Both buttons of a pack share one position,
    // so visibility decides which of them the player sees.
    for (int p = 1; p <= 8; ++p) {
      menu += "Pack" + std::to_string(p) + "BtnEnt button,B\nPack" + std::to_string(p) +
              "BtnEntPos " + std::to_string(p * 50) + ",100\n";
      menu += "DisabledPack" + std::to_string(p) + "BtnEnt button,B\nDisabledPack" +
              std::to_string(p) + "BtnEntPos " + std::to_string(p * 50) + ",100\n";
    }
    Define(menu);
    // The cancel test clicks at these element positions by number, so moving an element here means
    // changing the coordinates there too.
    Define(
        "class ZGDialogScene\ntype gameoptionsbox\nWidth 200\nHeight 200\nSceneEnt @{ class "
        "CVGameOptions\nRandomEnt togglebutton,Two\nRandomEntPos 0,0\nDifficultyEnt "
        "togglebutton,Four\nDifficultyEntPos 0,30\nRepeatEnt togglebutton,Two\nRepeatEntPos "
        "0,60\nTimeLimitEnt togglebutton,Six\nTimeLimitEntPos 0,90\nOKEnt button,B\nOKEntPos "
        "100,0\nCancelEnt button,B\nCancelEntPos 100,30\n}\n");
    Define("class togglebutton\ntype Two\nNumStates 2\nButton1Ent button,B\nButton2Ent button,B\n");
    Define(
        "class togglebutton\ntype Four\nNumStates 4\nButton1Ent button,B\nButton2Ent "
        "button,B\nButton3Ent button,B\nButton4Ent button,B\n");
    Define(
        "class togglebutton\ntype Six\nNumStates 6\nButton1Ent button,B\nButton2Ent "
        "button,B\nButton3Ent button,B\nButton4Ent button,B\nButton5Ent button,B\nButton6Ent "
        "button,B\n");
    type_ = TypeOf<CVEntityStdGameMenuSceneType>("CVStdGameMenu", "stdgamemenu");
    ASSERT_NE(type_, nullptr);
    // The tests rely on this order: Alpha is index 0 and Beta index 1, both in pack 0, with 12 and
    // 3 boards. Gamma is in pack 2, which leaves pack 1 and those from 3 up without sets. Beta has
    // no author on purpose.
    AddSet("Alpha", 0, 12, "Ann");
    AddSet("Beta", 0, 3, "");
    AddSet("Gamma", 2, 5, "Cy");
  }
  // Runs one frame of zero length, so the scene has had a Think before a test looks at it, yet no
  // time has passed.
  std::unique_ptr<CVEntityStdGameMenuScene> Open() {
    auto scene = Make<CVEntityStdGameMenuScene>("CVStdGameMenu", "stdgamemenu", kKindScene);
    if (scene) scene->Think(0.0f);
    return scene;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(type_->boardList->instance.get());
    for (const auto& item : list->Items()) rows.push_back(item.text);
    return rows;
  }
  // Opens the options dialog and gives its scene the fixture's session.
  void OpenOptions(CVEntityStdGameMenuScene& scene) {
    Click(scene, type_->options);
    // The hosted scene exists once the dialog is open, so its wiring can be set only after the
    // click. The frame that follows lets the scene run with the session in place before a test
    // changes an option.
    ZGEntity2DScene* hosted = scene.FindDialogScene(kKindScene);
    ASSERT_NE(hosted, nullptr);
    auto* type = dynamic_cast<CVEntityGameOptionsSceneType*>(hosted->GetType());
    ASSERT_NE(type, nullptr);
    type->wiring = Wiring();
    scene.Think(0.0f);
  }
  // Sends just the release of the button, two pixels inside the top left corner of the element.
  // The entry must have an instance, so a scene has to be open.
  void Click(ZGEntity2DScene& scene, ZGSceneEntry* entry) {
    ZGPoint p = entry->instance->GetPosition();
    scene.MouseUp({p.x + 2, p.y + 2}, kMouseButtonLeft);
  }
  CVEntityStdGameMenuSceneType* type_ = nullptr;
};

// Both rows fill the 20 columns: 5 letters, 13 spaces and 2 digits for Alpha, 4, 15 and 1 for
// Beta. Gamma belongs to another pack and stays out of the list.
TEST_F(StdGameMenuTest, TheListHoldsThePacksSetsWithTheirCountsAndSelectsTheLastSet) {
  settings_.lastPack = 0;
  settings_.lastBoardSet = "Beta";
  auto scene = Open();
  // List width 20: titles cut to 16, counts in the last column.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha" + std::string(13, ' ') + "12",
                                              "Beta" + std::string(15, ' ') + "3"}));
  EXPECT_EQ(scene->SelectedSet(), 1);
  EXPECT_EQ(state_.session.options.selectedBoardSet, 1);
  std::string author;
  type_->author->instance->GetString(kPropGetText, author);
  // Beta has an empty author, so the label keeps its bare prefix.
  EXPECT_EQ(author, "By: ");
  EXPECT_FALSE(type_->disabledPackButtons[0]->instance->IsVisible());
  EXPECT_TRUE(type_->disabledPackButtons[1]->instance->IsVisible());
  EXPECT_FALSE(type_->disabledPackButtons[2]->instance->IsVisible());
}

// Choosing an empty pack still counts as a choice: the pack is stored in the settings, while the
// selection becomes -1 and the remembered set name is cleared.
TEST_F(StdGameMenuTest, APackWithoutSetsShowsTheNotInstalledTextAndNoAuthor) {
  WriteFile("NotInstalled.txt", "This pack is not installed.\r\n");
  settings_.lastPack = 0;
  auto scene = Open();
  scene->SelectPack(4);
  scene->Think(0.0f);
  EXPECT_TRUE(scene->IsPackEmpty());
  EXPECT_EQ(settings_.lastPack, 4);
  ASSERT_FALSE(Rows().empty());
  // The text is 27 characters long and the list 20 wide, so the test compares just the start of
  // the first row.
  EXPECT_EQ(Rows().front().rfind("This pack", 0), 0u);
  EXPECT_EQ(scene->SelectedSet(), -1);
  EXPECT_EQ(settings_.lastBoardSet, "");
  EXPECT_FALSE(type_->author->instance->IsVisible());
  EXPECT_TRUE(type_->notInstalled->instance->IsVisible());
}

// The button of a pack without sets looks disabled but, as its tool tip says, shows the
// board sets of the pack: the text that says how to install them.
TEST_F(StdGameMenuTest, ClickingAPackWithoutSetsShowsItsEmptyView) {
  WriteFile("NotInstalled.txt", "This pack is not installed.\r\n");
  settings_.lastPack = 0;
  auto scene = Open();
  ASSERT_TRUE(type_->disabledPackButtons[4]->instance->IsVisible());
  Click(*scene, type_->disabledPackButtons[4]);
  scene->Think(0.0f);
  EXPECT_EQ(settings_.lastPack, 4);
  EXPECT_TRUE(scene->IsPackEmpty());
  ASSERT_FALSE(Rows().empty());
  EXPECT_EQ(Rows().front().rfind("This pack", 0), 0u);
  EXPECT_TRUE(type_->notInstalled->instance->IsVisible());
}

TEST_F(StdGameMenuTest, ADamagedSavedGameDisablesResume) {
  // The file exists but does not hold a readable game, which shows that the menu looks at the
  // content and not merely for the file.
  std::ofstream(SavedGamePath(), std::ios::binary) << "VSVC broken";
  auto scene = Open();
  EXPECT_FALSE(scene->IsSavedGamePresent());
  EXPECT_TRUE(type_->resume->instance->IsDisabled());
  std::string tip;
  type_->resume->instance->GetString(kPropToolTip, tip);
  EXPECT_EQ(tip, "There are no saved games to resume");
}

TEST_F(StdGameMenuTest, AValidSavedGameEnablesResumeWithItsDescription) {
  state_.session.options.selectedBoardSet = 0;
  state_.session.players.resize(1);
  state_.session.players[0].name = "Ann";
  state_.session.players[0].board = state_.boardSets[0]->boards[0];
  ASSERT_TRUE(WriteSavedGame(state_.session, state_.boardSets, SavedGamePath()));
  auto scene = Open();
  EXPECT_TRUE(scene->IsSavedGamePresent());
  EXPECT_FALSE(type_->resume->instance->IsDisabled());
  Click(*scene, type_->resume);
  // Resume and Start queue the same scene; this flag is what tells the two apart, and the Start
  // test expects it to be false.
  EXPECT_TRUE(state_.session.resumeRequested);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGame|stdgame"}));
}

TEST_F(StdGameMenuTest, ResumeWithAFileDamagedSinceTheMenuOpenedDisablesItself) {
  state_.session.players.resize(1);
  state_.session.players[0].board = state_.boardSets[0]->boards[0];
  state_.session.options.selectedBoardSet = 0;
  ASSERT_TRUE(WriteSavedGame(state_.session, state_.boardSets, SavedGamePath()));
  auto scene = Open();
  // The menu has already enabled Resume for the good file, so the click itself must check the file
  // again before it queues the game.
  std::ofstream(SavedGamePath(), std::ios::binary | std::ios::trunc) << "damaged";
  Click(*scene, type_->resume);
  EXPECT_TRUE(game_.queued.empty());
  EXPECT_TRUE(type_->resume->instance->IsDisabled());
  EXPECT_FALSE(scene->IsSavedGamePresent());
}

TEST_F(StdGameMenuTest, StartBeginsASinglePlayerGameNamedByTheSetting) {
  // An empty name setting falls back to "Player1".
  settings_.player1Name = "";
  auto scene = Open();
  Click(*scene, type_->start);
  ASSERT_EQ(state_.session.players.size(), 1u);
  EXPECT_EQ(state_.session.players[0].name, "Player1");
  EXPECT_FALSE(state_.session.resumeRequested);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGame|stdgame"}));
}

TEST_F(StdGameMenuTest, StartOverASavedGameAsksFirst) {
  state_.session.players.resize(1);
  state_.session.players[0].board = state_.boardSets[0]->boards[0];
  state_.session.options.selectedBoardSet = 0;
  ASSERT_TRUE(WriteSavedGame(state_.session, state_.boardSets, SavedGamePath()));
  auto scene = Open();
  Click(*scene, type_->start);
  EXPECT_EQ(MessageOf(*scene),
            "Starting a new game will overwrite your saved game!\r\nDo you wish to continue?");
  EXPECT_TRUE(game_.queued.empty());
  // The answer takes effect inside Close(), so the game is queued without another frame.
  scene->OpenDialog(0)->Close(kDialogYes);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGame|stdgame"}));
}

TEST_F(StdGameMenuTest, HighScoresNeedASelectedSet) {
  settings_.lastPack = 5;  // no sets: nothing is selected
  auto scene = Open();
  Click(*scene, type_->highScore);
  EXPECT_TRUE(game_.queued.empty());
  // Pack 0 has sets, so choosing it also selects one, and the same click now goes through.
  scene->SelectPack(0);
  scene->Think(0.0f);
  Click(*scene, type_->highScore);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVHighScore|highscores"}));
}

TEST_F(StdGameMenuTest, HelpOpensTheFirstHelpPage) {
  auto scene = Open();
  ASSERT_NE(type_->help, nullptr);
  Click(*scene, type_->help);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVTextPage|helprules"}));
}

// Difficulty is clicked twice, from 1 to 3, so that going back a single step would give 2 and
// fail. The settings follow each click at once, which is why Cancel has to restore them as well as
// the session.
TEST_F(StdGameMenuTest, CancellingTheOptionsRestoresAllFourAfterSeveralClicks) {
  settings_.difficulty = 1;
  settings_.timeLimit = 2;
  settings_.randomBoards = 0;
  settings_.repeatBoards = 1;
  auto scene = Open();
  OpenOptions(*scene);
  ASSERT_EQ(scene->OpenDialogCount(), 1u);
  ZGEntityDialogBox* box = scene->OpenDialog(0);
  const ZGPoint at = box->GetPosition();
  const ZGPoint offset = box->ClientOffset();
  // Turns a position inside the dialog's scene into a screen position: the box, plus its client
  // offset, plus 2 to land inside the element. Cancel at 100,30 is thus clicked at 102,32 from the
  // client corner.
  auto clickAt = [&](int x, int y) {
    scene->MouseUp({at.x + offset.x + x + 2, at.y + offset.y + y + 2}, kMouseButtonLeft);
    scene->Think(0.0f);
  };
  clickAt(0, 0);   // random on
  clickAt(0, 30);  // difficulty 2
  clickAt(0, 30);  // difficulty 3
  clickAt(0, 60);  // repeat off
  clickAt(0, 90);  // time limit 3
  // Held by reference, so the checks after Cancel read the restored values and not a copy from
  // before.
  const CVGameOptions& o = state_.session.options;
  EXPECT_TRUE(o.randomBoards);
  EXPECT_EQ(o.difficulty, 3);
  EXPECT_FALSE(o.repeatBoards);
  EXPECT_EQ(o.timeLimit, 3);
  EXPECT_EQ(settings_.difficulty, 3);
  clickAt(100, 30);  // Cancel
  EXPECT_EQ(scene->OpenDialogCount(), 0u);
  EXPECT_FALSE(o.randomBoards);
  EXPECT_EQ(o.difficulty, 1);
  EXPECT_TRUE(o.repeatBoards);
  EXPECT_EQ(o.timeLimit, 2);
  EXPECT_EQ(settings_.difficulty, 1);
  EXPECT_EQ(settings_.timeLimit, 2);
  EXPECT_EQ(settings_.randomBoards, 0);
  EXPECT_EQ(settings_.repeatBoards, 1);
}

TEST_F(StdGameMenuTest, EscapeKeyCancelsTheOptionsAndOkKeepsThem) {
  auto scene = Open();
  OpenOptions(*scene);
  // Changes the session directly instead of clicking, so Escape must put back the earlier value
  // and cannot rely on undoing clicks.
  state_.session.options.difficulty = 3;
  scene->KeyPress(kGuiKeyEscape);
  EXPECT_EQ(state_.session.options.difficulty, 1);
  OpenOptions(*scene);
  state_.session.options.difficulty = 0;
  scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(scene->OpenDialogCount(), 0u);
  EXPECT_EQ(state_.session.options.difficulty, 0);
}

TEST_F(StdGameMenuTest, ArrowKeysMoveTheSelectionAndEscapeGoesBack) {
  settings_.lastPack = 0;
  auto scene = Open();
  EXPECT_EQ(scene->SelectedSet(), 0);
  scene->KeyPress(kGuiKeyDown);
  EXPECT_EQ(scene->SelectedSet(), 1);
  scene->KeyPress(kGuiKeyUp);
  // The first Up returns to set 0 and the second has nowhere to go: the selection stays at the top
  // and does not wrap to the last row.
  scene->KeyPress(kGuiKeyUp);
  EXPECT_EQ(scene->SelectedSet(), 0);
  // With no dialog open, Escape leaves the menu instead of cancelling something.
  scene->KeyPress(kGuiKeyEscape);
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVMainMenu|mainmenu"}));
}

}  // namespace
