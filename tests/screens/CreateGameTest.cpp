// The create-game dialog: only sets two players can play, each row with its pack's icons,
// the last set chosen, and the options it shares with the game options.
#include <gtest/gtest.h>

#include "gameplay/BoardSetTitles.h"
#include "screens/CVCreateGameScene.h"
#include "screens/StdGameTestSupport.h"

namespace {

class CreateGameTest : public StdGameFixture {
 protected:
  void SetUp() override {
    Define("class togglebutton\ntype Two\nNumStates 2\nButton1Ent button,B\nButton2Ent button,B\n");
    Define(
        "class CVCreateGame\ntype cg\nBoardListEnt ListBox,L\nBoardListEntPos 0,100\n"
        "RandomEnt togglebutton,Two\nRandomEntPos 0,0\n");
    type_ = TypeOf<CVEntityCreateGameSceneType>("CVCreateGame", "cg");
    ASSERT_NE(type_, nullptr);
    AddSet("First Light", 0, 12);
    AddSet("Steady Hands", 0, 4);  // not for two players
    AddSet("Brickworks", 0, 9);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(type_->boardList->instance.get());
    for (const auto& item : list->Items()) rows.push_back(item.text);
    return rows;
  }
  CVEntityCreateGameSceneType* type_ = nullptr;
};

TEST_F(CreateGameTest, OnlyVersusSetsWithPackIconsAndTheLastSetChosen) {
  settings_.lastBoardSet = "Brickworks";
  auto scene = Make<CVEntityCreateGameScene>("CVCreateGame", "cg", kKindScene);
  ASSERT_NE(scene, nullptr);
  const std::string icons = "\xD5\xD6";
  // Width 20: icons, the title cut to 14, blanks up to 20 - 2 - 2, the count.
  EXPECT_EQ(Rows(), (std::vector<std::string>{icons + "First Light" + std::string(3, ' ') + "12",
                                              icons + "Brickworks" + std::string(5, ' ') + "9"}));
  scene->Think(0.0f);
  EXPECT_EQ(scene->SelectedSet(), 2);
  EXPECT_FALSE(scene->IsListEmpty());
  // Hosting with it makes it the chosen set.
  scene->Commit();
  EXPECT_EQ(state_.session.options.selectedBoardSet, 2);
  EXPECT_EQ(settings_.lastBoardSet, "Brickworks");
}

// Open for many frames, a choice of another set and a toggle: left without hosting, the
// dialog leaves the standard game's set, "LastBoardSet" and options as they were.
TEST_F(CreateGameTest, LeavingWithoutHostingKeepsTheStandardGamesChoice) {
  settings_.lastBoardSet = "Steady Hands";  // a set of the standard game only
  settings_.difficulty = 2;
  state_.session.options.selectedBoardSet = 1;
  state_.session.options.difficulty = 2;
  for (const bool host : {false, true}) {
    auto scene = Make<CVEntityCreateGameScene>("CVCreateGame", "cg", kKindScene);
    for (int frame = 0; frame < 30; ++frame) scene->Think(10.0f);
    scene->MouseUp({2, 2}, kMouseButtonLeft);  // random boards on
    scene->Think(10.0f);
    EXPECT_EQ(scene->SelectedSet(), 0);
    if (host) scene->Commit();
    scene.reset();
    EXPECT_EQ(state_.session.options.selectedBoardSet, host ? 0 : 1);
    EXPECT_EQ(settings_.lastBoardSet, host ? "First Light" : "Steady Hands");
    EXPECT_EQ(state_.session.options.randomBoards, host);
    EXPECT_EQ(settings_.randomBoards, host ? 1 : 0);
    EXPECT_EQ(settings_.difficulty, 2);
  }
}

TEST_F(CreateGameTest, TogglesChangeTheSharedOptions) {
  auto scene = Make<CVEntityCreateGameScene>("CVCreateGame", "cg", kKindScene);
  scene->Think(0.0f);
  scene->MouseUp({2, 2}, kMouseButtonLeft);
  EXPECT_TRUE(state_.session.options.randomBoards);
  EXPECT_EQ(settings_.randomBoards, 1);
}

// A host whose last set is not one for two players (or who never chose one) is offered the
// default versus set when it is installed, else the first row.
TEST_F(CreateGameTest, WithoutALastVersusSetTheDefaultVersusSetIsOffered) {
  struct Case {
    const char* lastBoardSet;
    bool defaultInstalled;
    int32_t selected;  // index in the board-set list
  };
  const Case cases[] = {{"", true, 3},
                        {"Steady Hands", true, 3},
                        {"Brickworks", true, 2},
                        {"Steady Hands", false, 0}};
  AddSet(kDefaultVersusSet, kOtherPack, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastBoardSet) + (c.defaultInstalled ? "" : ", no default set"));
    state_.boardSets.back()->title = c.defaultInstalled ? kDefaultVersusSet : "Sandbox";
    settings_.lastBoardSet = c.lastBoardSet;
    auto scene = Make<CVEntityCreateGameScene>("CVCreateGame", "cg", kKindScene);
    ASSERT_NE(scene, nullptr);
    scene->Think(0.0f);
    EXPECT_EQ(scene->SelectedSet(), c.selected);
  }
}

TEST_F(CreateGameTest, NoVersusSetLeavesTheListEmpty) {
  state_.boardSets.erase(state_.boardSets.begin());
  state_.boardSets.pop_back();
  auto scene = Make<CVEntityCreateGameScene>("CVCreateGame", "cg", kKindScene);
  scene->Think(0.0f);
  EXPECT_TRUE(scene->IsListEmpty());
  EXPECT_EQ(scene->SelectedSet(), -1);
}

}  // namespace
