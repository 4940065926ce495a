// The board-set editor in the real game, driven as a player drives it: clicks on what the
// screen shows, the pointer dragged over the board, keys where the key is the point. Every
// frame is checked against a full redraw.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/CVGame.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "screens/CVEditorDialogs.h"
#include "screens/CVEditorScene.h"
#include "screens/CVEditorSession.h"
#include "support/LiveGame.h"

namespace {

constexpr int32_t kCtrlY = 25, kCtrlZ = 26;

class EditorScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
    LiveGame::Options options;
    options.firstScene = "editor";
    options.repaintCheck = true;
    game_ = std::make_unique<LiveGame>(options);
    game_->Settle();
  }
  void TearDown() override {
    if (game_) {
      const auto faults = game_->RepaintFaults();
      EXPECT_TRUE(faults.empty()) << faults.front();
    }
  }

  CVEntityEditorSceneType* Type() const {
    return game_->Scene() ? dynamic_cast<CVEntityEditorSceneType*>(game_->Scene()->GetType())
                          : nullptr;
  }
  CVEditorSession& Session() const { return *game_->Game().State().editor; }
  const CVBoardEditor& Editor() const { return *Session().editor; }
  std::string SceneName() const {
    return game_->Scene() ? game_->Scene()->GetType()->GetTypeName() : "";
  }

  static ZGPoint Centre(ZGSceneEntry* entry) {
    ZGRect r;
    entry->instance->GetRect(r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Click(ZGSceneEntry* entry) {
    ASSERT_NE(entry, nullptr);
    game_->Click(Centre(entry));
  }
  // The middle of a cell of the 37 x 20 grid, and a point of it the pointer there leaves
  // uncovered (the pointer's picture hangs down and right from its tip).
  static ZGPoint Cell(int32_t c, int32_t r) { return {24 + c * 16 + 8, 40 + r * 16 + 8}; }
  static ZGPoint Seen(int32_t c, int32_t r) { return {24 + c * 16 + 4, 40 + r * 16 + 4}; }
  uint16_t Shown(ZGPoint p) const {
    const ZGLockInfo shown = game_->Screen().GetPresented();
    uint16_t v = 0;
    std::memcpy(&v, shown.pixels + p.y * shown.pitch + p.x * 2, 2);
    return v;
  }
  // Runs frames while the clearability check works on its own thread (bounded).
  void WaitForCheck() {
    for (int i = 0; i < 3000 && Session().proof; ++i) game_->Wait(20);
    ASSERT_FALSE(Session().proof) << "the check did not finish";
    game_->Wait(20);
  }
  void Drag(bool right, std::initializer_list<ZGPoint> path) {
    auto it = path.begin();
    game_->Move(*it);
    game_->Press(right);
    for (++it; it != path.end(); ++it) game_->Move(*it);
    game_->Release(right);
  }

  std::unique_ptr<LiveGame> game_;
};

TEST_F(EditorScreen, PaintingShowsAtOnceAndEveryStrokeUndoesAndRedoes) {
  ASSERT_EQ(SceneName(), "editor");
  Click(Type()->palette[2]);  // yellow
  const int32_t yellow = PaletteBrick(2).cell;
  game_->Move(Cell(2, 12));
  game_->Wait(30);
  const uint16_t before = Shown(Seen(2, 12));
  game_->Press();  // one frame: the press is handled and the frame drawn
  EXPECT_NE(Shown(Seen(2, 12)), before) << "the cell shows the brick in the frame of the press";
  game_->Move(Cell(6, 12));  // a fast drag: no cell on the way is missed
  game_->Move(Cell(6, 14));
  game_->Release();
  for (int32_t c = 2; c <= 6; ++c) EXPECT_EQ(Editor().Cell(c, 12), yellow) << c;
  EXPECT_EQ(Editor().Cell(6, 14), yellow);
  // The right button erases.
  Drag(true, {Cell(4, 12)});
  EXPECT_EQ(Editor().Cell(4, 12), 0);
  game_->Key(kCtrlZ);
  EXPECT_EQ(Editor().Cell(4, 12), yellow);
  Click(Type()->undo);
  EXPECT_EQ(Editor().Cell(2, 12), 0);
  EXPECT_FALSE(Editor().CanUndo());
  game_->Wait(30);
  EXPECT_EQ(Shown(Seen(2, 12)), before) << "the undone stroke is gone from the screen";
  Click(Type()->redo);
  EXPECT_EQ(Editor().Cell(2, 12), yellow);
  game_->Key(kCtrlY);
  EXPECT_EQ(Editor().Cell(4, 12), 0);
  // A line and a mirrored box, each one step.
  Click(Type()->line);
  Drag(false, {Cell(0, 19), Cell(3, 17), Cell(5, 19)});
  EXPECT_EQ(Editor().Cell(5, 19), yellow);
  EXPECT_EQ(Editor().Cell(3, 17), 0) << "only the cells of the line where the button let go";
  Click(Type()->rectangle);
  Click(Type()->mirrorLeftRight);
  Click(Type()->palette[19]);  // steel
  Drag(false, {Cell(0, 0), Cell(1, 1)});
  EXPECT_EQ(Editor().Cell(1, 1), PaletteBrick(19).cell);
  EXPECT_EQ(Editor().Cell(35, 1), PaletteBrick(19).cell);
  game_->Key(kCtrlZ);
  EXPECT_EQ(Editor().Cell(35, 0), 0);
}

TEST_F(EditorScreen, TheBoardListAddsCopiesMovesNamesAndDeletes) {
  Drag(false, {Cell(10, 15)});
  Click(Type()->copy);
  ASSERT_EQ(Editor().Set().boards.size(), 2u);
  EXPECT_EQ(Editor().CurrentBoard(), 1);
  EXPECT_EQ(Editor().Cell(10, 15), PaletteBrick(0).cell);
  Click(Type()->boardName);
  for (int i = 0; i < 40; ++i) game_->Key(8);
  for (char c : std::string("Second")) game_->Key(c);
  game_->Key(13);
  EXPECT_EQ(Editor().Board().name, "Second");
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(Type()->boardList->instance.get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items().size(), 2u);
  EXPECT_EQ(list->Items()[1].text, "2  Second");
  Click(Type()->up);
  EXPECT_EQ(Editor().Set().boards[0].name, "Second");
  Click(Type()->add);
  EXPECT_EQ(Editor().Set().boards.size(), 3u);
  Click(Type()->backdropNext);
  EXPECT_EQ(Editor().Board().background, 1);
  Click(Type()->remove);
  EXPECT_EQ(Editor().Set().boards.size(), 2u);
  game_->Key(kCtrlZ);  // the deleted board comes back with its backdrop
  EXPECT_EQ(Editor().Set().boards.size(), 3u);
  EXPECT_EQ(Editor().Board().background, 1);
  // A row of the list shows its board.
  game_->Click({Centre(Type()->boardList).x, list->RowRect(2).top + 6});
  EXPECT_EQ(Editor().CurrentBoard(), 2);
}

TEST_F(EditorScreen, ATestGameComesBackToTheBoardWithItsHistory) {
  Drag(false, {Cell(3, 15), Cell(8, 15)});
  const CVEditorSet painted = Editor().Set();
  Click(Type()->test);
  game_->Settle();
  ASSERT_EQ(SceneName(), "stdgame");
  ASSERT_EQ(Session().testSets.size(), 1u);
  EXPECT_EQ(Session().testSets[0]->boards[0].cells, painted.boards[0].cells);
  game_->Wait(500);
  game_->Key(27);
  game_->Settle();
  ASSERT_EQ(SceneName(), "editor");
  EXPECT_EQ(Editor().Set().boards, painted.boards);
  EXPECT_TRUE(Editor().CanUndo());
  Click(Type()->undo);
  EXPECT_EQ(Editor().Cell(5, 15), 0);
  // The player's own game was not touched: no players, no saved game.
  EXPECT_TRUE(game_->Game().State().session.players.empty());
  EXPECT_FALSE(std::filesystem::exists(game_->Folder() / "Orvane/Corvent/Corvent.sav"));
}

TEST_F(EditorScreen, SavingListsTheSetInTheGameMenuAtOnce) {
  Drag(false, {Cell(3, 15), Cell(8, 15)});
  auto retitle = [&](const std::string& title) {
    Click(Type()->setInfo);
    for (int i = 0; i < 40; ++i) game_->Key(8);
    for (char c : title) game_->Key(c);
    game_->Key(13);
    game_->Wait(30);
  };
  // A title of a shipped set is refused with the reason.
  retitle("Sandbox");
  Click(Type()->save);
  ASSERT_GT(game_->Scene()->OpenDialogCount(), 0u);
  auto* box = dynamic_cast<ZGEntityMessageBox*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->GetText().find("comes with the game"), std::string::npos) << box->GetText();
  game_->Key(13);
  game_->Wait(30);
  retitle("Weekend Boards");
  EXPECT_EQ(Editor().Set().title, "Weekend Boards");
  Click(Type()->save);  // the boards are checked first, the editor staying usable
  WaitForCheck();
  EXPECT_EQ(game_->Scene()->OpenDialogCount(), 0u);
  EXPECT_TRUE(
      std::filesystem::exists(game_->Folder() / "Orvane/Corvent/boards/Weekend_Boards.bds"));
  EXPECT_TRUE(
      std::filesystem::exists(game_->Folder() / "Orvane/Corvent/boards/Weekend_Boards.set"));
  // A title that would write over the file of the saved set is refused.
  retitle("Weekend_Boards");
  Click(Type()->save);
  WaitForCheck();
  box = dynamic_cast<ZGEntityMessageBox*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->GetText().find("is saved as Weekend_Boards.bds"), std::string::npos)
      << box->GetText();
  game_->Key(13);
  game_->Wait(30);
  retitle("Weekend Boards");
  Click(Type()->back);
  game_->Settle();
  ASSERT_EQ(SceneName(), "stdgamemenu");
  bool listed = false;
  for (const auto& entry : game_->Scene()->SceneType()->Entries())
    if (auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(entry->instance.get()))
      for (const auto& item : list->Items())
        listed = listed || item.text.find("Weekend Boards") != std::string::npos;
  EXPECT_TRUE(listed) << "the menu shows the saved set in its own pack";
}

TEST_F(EditorScreen, TheCheckNamesABoardWithBricksWalledInAndSavingItAsksFirst) {
  // A box of steel with bricks inside it, and bricks to clear below it.
  Click(Type()->palette[19]);
  Click(Type()->line);
  for (auto [a, b] : {std::pair{Cell(10, 1), Cell(20, 1)},
                      {Cell(10, 5), Cell(20, 5)},
                      {Cell(10, 1), Cell(10, 5)},
                      {Cell(20, 1), Cell(20, 5)}})
    Drag(false, {a, b});
  Click(Type()->palette[1]);
  Drag(false, {Cell(12, 3), Cell(17, 3)});
  Drag(false, {Cell(20, 14), Cell(29, 14)});
  ASSERT_EQ(Editor().Cell(19, 5), PaletteBrick(19).cell);
  Click(Type()->setInfo);
  for (int i = 0; i < 40; ++i) game_->Key(8);
  for (char c : std::string("Pocket Set")) game_->Key(c);
  game_->Key(13);
  Click(Type()->check);
  EXPECT_TRUE(Session().proof != nullptr);
  // The editor stays usable while the check runs.
  Click(Type()->add);
  game_->Key(kCtrlZ);
  EXPECT_EQ(Editor().Set().boards.size(), 1u);
  WaitForCheck();
  ASSERT_EQ(Session().failures.size(), 1u);
  EXPECT_NE(Session().failures[0].find("Board 1"), std::string::npos) << Session().failures[0];
  EXPECT_NE(Session().failures[0].find("6 bricks are walled in by indestructible bricks"),
            std::string::npos)
      << Session().failures[0];
  ASSERT_GT(game_->Scene()->OpenDialogCount(), 0u);
  auto* box = dynamic_cast<ZGEntityMessageBox*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->GetText().find(Session().failures[0]), std::string::npos) << box->GetText();
  game_->Key(13);
  game_->Wait(30);
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(Type()->boardList->instance.get());
  EXPECT_EQ(list->Items()[0].text, "1 ! Board 1");
  // Saving such a set asks; "No" keeps it unsaved, "Yes" saves it.
  const auto saved = game_->Folder() / "Orvane/Corvent/boards/Pocket_Set.bds";
  Click(Type()->save);
  box = dynamic_cast<ZGEntityMessageBox*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->GetText().find("Save the set anyway?"), std::string::npos) << box->GetText();
  game_->Key('n');
  game_->Wait(30);
  EXPECT_FALSE(std::filesystem::exists(saved));
  Click(Type()->save);
  game_->Key('y');
  game_->Wait(30);
  EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(EditorScreen, OpeningAVersusSetMakesACopyWhoseUpperHalfStaysEmpty) {
  Drag(false, {Cell(3, 15)});
  Click(Type()->open);
  ASSERT_GT(game_->Scene()->OpenDialogCount(), 0u);
  auto* dialog = dynamic_cast<ZGEntityDialogScene*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(dialog, nullptr);
  auto* openType = dynamic_cast<CVEntityEditorOpenSceneType*>(dialog->GetScene()->GetType());
  ASSERT_NE(openType, nullptr);
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(openType->list->instance.get());
  // The first versus set of the game's list.
  const CVBoardSetList& sets = game_->Game().State().boardSets;
  size_t versus = 0;
  while (versus < sets.size() && !IsVersusSet(sets[versus]->title)) ++versus;
  ASSERT_LT(versus, sets.size());
  EXPECT_EQ(list->Items()[versus + 2].text, "Copy of " + sets[versus]->title);
  list->SetUInt(kPropListSelect, static_cast<uint32_t>(versus + 2));
  Click(openType->ok);
  // The painted cell is not saved: the editor asks first.
  auto* box = dynamic_cast<ZGEntityMessageBox*>(game_->Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  game_->Key('y');
  game_->Wait(30);
  const CVBoardSet& source = *sets[versus];
  EXPECT_TRUE(Editor().Set().versus);
  EXPECT_EQ(Editor().Set().title, source.title.substr(0, editor_limits::kTitle - 8) + " (mine)");
  EXPECT_EQ(Editor().Set().boards.size(), source.boards.size());
  EXPECT_FALSE(Editor().CanUndo());
  EXPECT_TRUE(Type()->mirrorTopBottom->instance->IsDisabled());
  Drag(false, {Cell(3, 2), Cell(3, 12)});  // across the middle: only the lower half takes it
  EXPECT_EQ(Editor().Cell(3, 2), 0);
  EXPECT_EQ(Editor().Cell(3, 9), 0);
  EXPECT_EQ(Editor().Cell(3, 12), PaletteBrick(0).cell);
}

}  // namespace
