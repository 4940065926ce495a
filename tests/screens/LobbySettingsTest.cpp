// The lobby's Settings button opens the settings menu, whose Back (or Escape) comes back to
// the lobby; from the main menu Back still goes to the main menu.
#include <gtest/gtest.h>

#include "game/CVGame.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/CVSettingsMenuScene.h"
#include "support/LiveGame.h"

namespace {

ZGPoint Middle(ZGSceneEntry* entry) {
  ZGRect r;
  entry->instance->GetRect(r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string SceneName(LiveGame& game) {
  return game.Scene() ? game.Scene()->GetType()->GetTypeName() : "";
}

// Clicks the entry and waits out the page turn; the screen shown then.
std::string ClickAndSettle(LiveGame& game, ZGSceneEntry* entry) {
  game.Click(Middle(entry));
  game.Wait(50);
  game.Settle();
  return SceneName(game);
}

TEST(LobbySettings, TheSettingsButtonOpensTheSettingsMenuWhichReturnsToTheLobby) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game({"CVNetLobby"});
  game.Settle();
  game.Wait(200);
  ASSERT_EQ(SceneName(game), "CVNetLobby");
  auto* lobby = dynamic_cast<CVEntityNetLobbySceneType*>(game.Scene()->GetType());
  ASSERT_NE(lobby, nullptr);
  ASSERT_EQ(ClickAndSettle(game, lobby->settingsBtn), "settingsmenu");
  auto* settings = dynamic_cast<CVEntitySettingsMenuSceneType*>(game.Scene()->GetType());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(ClickAndSettle(game, settings->back), "CVNetLobby");
  // Once back, the settings menu opened from the main menu goes back there again.
  game.Game().QueueSceneOfType("settingsmenu");
  game.Wait(50);
  game.Settle();
  ASSERT_EQ(SceneName(game), "settingsmenu");
  EXPECT_EQ(ClickAndSettle(game, settings->back), "mainmenu");
}

}  // namespace
