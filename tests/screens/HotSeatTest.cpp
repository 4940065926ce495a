// The hot-seat dialog: typing a name, adding, deleting and moving players, and the two
// messages that stop a bad list.
#include <gtest/gtest.h>

#include "screens/CVHotSeatScene.h"
#include "screens/StdGameTestSupport.h"

namespace {

class HotSeatTest : public StdGameFixture {
 protected:
  void SetUp() override {
    // The places matter to ButtonsWorkByClick: the buttons stand 30 apart in one column, Add at
    // 300,0 and Delete at 300,30.
    Define(
        "class CVHotSeat\ntype hs\nPlayerNameEnt text,Label\nPlayerListEnt ListBox,L\n"
        "PlayerListEntPos 10,40\nAddBtnEnt button,B\nAddBtnEntPos 300,0\nDelBtnEnt button,B\n"
        "DelBtnEntPos 300,30\nMoveUpBtnEnt button,B\nMoveUpBtnEntPos 300,60\n"
        "MoveDownBtnEnt button,B\nMoveDownBtnEntPos 300,90\nStartBtnEnt button,B\n"
        "StartBtnEntPos 300,120\nCancelBtnEnt button,B\nCancelBtnEntPos 300,150\n");
    type_ = TypeOf<CVEntityHotSeatSceneType>("CVHotSeat", "hs");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use type_
    // without a check.
    ASSERT_NE(type_, nullptr);
  }
  std::unique_ptr<CVEntityHotSeatScene> Open() {
    return Make<CVEntityHotSeatScene>("CVHotSeat", "hs", kKindScene);
  }
  void Type(CVEntityHotSeatScene& scene, const std::string& text) {
    // The cast keeps a character above 127 from reaching KeyPress as a negative number.
    for (char c : text) scene.KeyPress(static_cast<unsigned char>(c));
  }
  // The players in the session, while Rows() gives what the list box shows; comparing the two
  // checks that the list follows the session.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CVPlayerState& p : state_.session.players) names.push_back(p.name);
    return names;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(type_->playerList->instance.get());
    for (const auto& item : list->Items()) rows.push_back(item.text);
    return rows;
  }
  int32_t Selected() const {
    return dynamic_cast<ZGEntity2DGUIListBox*>(type_->playerList->instance.get())->GetSelected();
  }
  CVEntityHotSeatSceneType* type_ = nullptr;
};

TEST_F(HotSeatTest, OpensWithPlayerOneTypedAndTheCurrentPlayersListed) {
  // Filled in before the scene opens, because the test is about what opening lists.
  state_.session.players.resize(2);
  state_.session.players[0].name = "Ann";
  state_.session.players[1].name = "Bo";
  auto scene = Open();
  EXPECT_EQ(scene->TypedName(), "Player 1");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bo"}));
}

TEST_F(HotSeatTest, TheFirstKeyReplacesTheNameAndTypingStopsAt22Characters) {
  auto scene = Open();
  // The offered "Player 1" goes at the first key and later keys append. Backspace, 8, leaves "Ze",
  // and of the 30 letters 20 fit: 2 + 20 = 22.
  Type(*scene, "Zed");
  EXPECT_EQ(scene->TypedName(), "Zed");
  scene->KeyPress(8);
  EXPECT_EQ(scene->TypedName(), "Ze");
  Type(*scene, std::string(30, 'x'));
  EXPECT_EQ(scene->TypedName().size(), 22u);
}

TEST_F(HotSeatTest, AddAppendsTheTypedNameAndSelectsIt) {
  auto scene = Open();
  scene->AddPlayer();
  // After an add, typing starts a new name, or this would give "Player 1Bo".
  Type(*scene, "Bo");
  scene->AddPlayer();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Player 1", "Bo"}));
  EXPECT_EQ(Rows(), Names());
  EXPECT_EQ(Selected(), 1);
}

// Four players fill the game: "Add" is disabled with a tool tip that says why, a fifth
// name is refused, and deleting one gives the button and its own tool tip back.
TEST_F(HotSeatTest, AddIsDisabledAtFourWithAToolTipSayingWhy) {
  auto scene = Open();
  ZGEntity2DGUIElement* add = type_->add->instance.get();
  std::string tip;
  add->GetString(kPropToolTip, tip);
  const std::string ownTip = tip;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    // The backspace empties the field first: the names must come out as "A" and not "Player A".
    // The fifth round finds four players and changes nothing.
    Type(*scene, std::string(1, '\b') + name);
    scene->AddPlayer();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(add->IsDisabled());
  add->GetString(kPropToolTip, tip);
  EXPECT_EQ(tip, "Four players at most");
  // Three players leave room again, so Add must be enabled and show the tool tip read before the
  // first add.
  scene->DeleteSelected();
  EXPECT_FALSE(add->IsDisabled());
  add->GetString(kPropToolTip, tip);
  EXPECT_EQ(tip, ownTip);
}

TEST_F(HotSeatTest, AnEmptyNameIsRefusedWithAMessage) {
  auto scene = Open();
  Type(*scene, "A");
  // One backspace is enough, since the "A" has replaced the offered name.
  scene->KeyPress(8);
  ASSERT_EQ(scene->TypedName(), "");
  scene->AddPlayer();
  EXPECT_TRUE(state_.session.players.empty());
  EXPECT_EQ(MessageOf(*scene), "Player name cannot be empty.");
}

TEST_F(HotSeatTest, DeleteAndMoveKeepTheSelectionOnTheMovedPlayer) {
  for (const char* n : {"A", "B", "C"}) {
    CVPlayerState p;
    p.name = n;
    state_.session.players.push_back(p);
  }
  auto scene = Open();
  auto* list = type_->playerList->instance.get();
  // Row 2 is C. Moving it up gives A C B, then C A B; the third move has no row above. Down once
  // gives A C B, and the delete takes C because the selection went with it.
  list->SetUInt(kPropListSelect, 2);
  scene->MoveSelected(-1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(Selected(), 1);
  scene->MoveSelected(-1);
  scene->MoveSelected(-1);  // already at the top: nothing moves
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(Selected(), 0);
  scene->MoveSelected(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
  scene->DeleteSelected();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Rows(), Names());
}

TEST_F(HotSeatTest, StartingWithNoPlayerIsRefusedWithAMessage) {
  auto scene = Open();
  // The offered name in the field does not count as a player until it is added.
  scene->StartGame();
  EXPECT_EQ(MessageOf(*scene), "You must add at least one player to the game.");
}

TEST_F(HotSeatTest, ButtonsWorkByClick) {
  auto scene = Open();
  scene->Think(0.0f);
  // A release inside the button is enough, without a press first. Adding selects the new player,
  // so the Delete click that follows has one to remove.
  scene->MouseUp({305, 5}, kMouseButtonLeft);  // Add
  EXPECT_EQ(Names(), (std::vector<std::string>{"Player 1"}));
  scene->MouseUp({305, 35}, kMouseButtonLeft);  // Delete
  EXPECT_TRUE(Names().empty());
}

}  // namespace
