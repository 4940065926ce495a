// Every list box of the shipped screens selects the row under the pointer, clicked as a
// player clicks (pointer move, press, release through the real frame loop).
#include <gtest/gtest.h>

#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "screens/CVHotSeatScene.h"
#include "screens/CVStdGameMenuScene.h"
#include "support/LiveGame.h"

namespace {

ZGPoint Middle(ZGEntity2DGUIElement* element) {
  ZGRect r;
  element->GetRect(r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks near the top, in the middle and near the bottom of every visible row that holds an
// item, and expects that row selected each time.
void ClickEveryRow(LiveGame& game, ZGEntity2DGUIListBox& list) {
  const int32_t count = static_cast<int32_t>(list.Items().size());
  ASSERT_GE(count, 2) << "a list of one row shows nothing about row choice";
  for (int32_t i = 0; list.GetFirstVisible() + i < count && i < 8; ++i) {
    const ZGRect row = list.RowRect(i);
    for (int32_t y : {row.top + 1, (row.top + row.bottom) / 2, row.bottom - 1}) {
      SCOPED_TRACE("row " + std::to_string(i) + " at y " + std::to_string(y));
      const int32_t expected = list.GetFirstVisible() + i;
      game.Click({row.left + 20, y});
      game.Wait(20);
      EXPECT_EQ(list.GetSelected(), expected);
    }
  }
}

TEST(ListRowClicks, TheStandardGameMenusBoardListSelectsTheClickedSet) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game({"stdgamemenu"});
  game.Settle();
  auto* menu = dynamic_cast<CVEntityStdGameMenuScene*>(game.Scene());
  ASSERT_NE(menu, nullptr);
  auto* type = dynamic_cast<CVEntityStdGameMenuSceneType*>(menu->GetType());
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(type->boardList->instance.get());
  ASSERT_NE(list, nullptr);
  ClickEveryRow(game, *list);
}

TEST(ListRowClicks, TheHotSeatListSelectsTheClickedPlayer) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game({"stdgamemenu"});
  game.Settle();
  auto* menuType = dynamic_cast<CVEntityStdGameMenuSceneType*>(game.Scene()->GetType());
  ASSERT_NE(menuType, nullptr);
  game.Click(Middle(menuType->hotSeat->instance.get()));
  game.Wait(50);
  ASSERT_EQ(game.Scene()->OpenDialogCount(), 1u);
  auto* box = dynamic_cast<ZGEntityDialogScene*>(game.Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  auto* type = dynamic_cast<CVEntityHotSeatSceneType*>(box->GetScene()->GetType());
  ASSERT_NE(type, nullptr);
  // Three players typed and added as a player would.
  for (const char* name : {"Ann", "Bo", "Cy"}) {
    for (int i = 0; i < 10; ++i) game.Key(8);
    for (const char* c = name; *c; ++c) game.Key(*c);
    game.Click(Middle(type->add->instance.get()));
    game.Wait(20);
  }
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(type->playerList->instance.get());
  ASSERT_NE(list, nullptr);
  ClickEveryRow(game, *list);
}

}  // namespace
