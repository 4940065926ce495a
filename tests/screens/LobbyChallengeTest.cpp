// "Challenge" in the real game, logged in to a room where another player is online: the
// player hosts a game meant for the one selected, who is told so in a chat message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Systems.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogScene.h"
#include "screens/CVCreateGameScene.h"
#include "screens/CVNetLobbyScene.h"
#include "support/LiveGame.h"
#include "support/LiveRoom.h"

namespace {

// Centre of an element in the coordinates Click takes: left 100 and right 180 give x 140. The
// entry's instance is used unchecked, so its scene must already be built.
ZGPoint Middle(ZGSceneEntry* entry) {
  ZGRect r;
  entry->instance->GetRect(r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(LobbyChallenge, HostsAGameForTheSelectedPlayerWhoIsToldOfIt) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  // Held by both the options and the test, because the test reads the neighbour's chats from it at
  // the end.
  auto room = std::make_shared<LiveRoom>();
  LiveGame::Options options;
  options.firstScene = "CVNetLobby";
  options.repaintCheck = true;
  options.neighbour = room;
  LiveGame game(options);
  game.Settle();
  ZGLobbyCallback* engine = Systems().lobbyCallback;
  ASSERT_NE(engine, nullptr);
  // Login and the player list arrive while frames run, so this polls for up to 100 rounds of
  // Wait(50). Two players means the other one is listed as well. Running out of rounds is not
  // reported here but by the asserts below.
  for (int waited = 0; waited < 5000; waited += 50) {
    if (engine->LocalPlayer() && engine->Room() && engine->Room()->players.size() >= 2) break;
    game.Wait(50);
  }
  ASSERT_NE(engine->LocalPlayer(), nullptr);
  const ZGLobbyPlayer* other = engine->Room()->FindPlayerByName(LiveRoom::kOtherName);
  ASSERT_NE(other, nullptr);

  auto* lobby = dynamic_cast<CVEntityNetLobbyScene*>(game.Scene());
  ASSERT_NE(lobby, nullptr);
  auto* type = dynamic_cast<CVEntityNetLobbySceneType*>(lobby->GetType());
  // The selection has to come before the click, since the challenge goes to whoever is selected at
  // that moment.
  lobby->SelectPlayer(other->id);
  game.Wait(100);
  game.Click(Middle(type->challengeBtn));
  game.Wait(300);
  ASSERT_EQ(lobby->OpenDialogCount(), 1u);
  // The open dialog is only a frame around the create-game scene, which is reached through
  // GetScene.
  auto* box = dynamic_cast<ZGEntityDialogScene*>(lobby->ZGEntity2DScene::OpenDialog(0));
  auto* create = box ? dynamic_cast<CVEntityCreateGameScene*>(box->GetScene()) : nullptr;
  ASSERT_NE(create, nullptr) << "the create-game dialog opens";
  auto* createType = dynamic_cast<CVEntityCreateGameSceneType*>(create->GetType());
  game.Click(Middle(createType->ok));
  // The message has to cross to the other player, so up to 60 more rounds are allowed, ending
  // early at the first chat.
  for (int waited = 0; waited < 3000 && room->OtherPlayersChats().empty(); waited += 50)
    game.Wait(50);

  ASSERT_NE(engine->CurrentGame(), nullptr) << "the game is hosted";
  const std::vector<std::string> chats = room->OtherPlayersChats();
  ASSERT_EQ(chats.size(), 1u);
  const std::string told = chats.front();
  const std::string name = LiveRoom::kPlayerName;
  // rfind from position 0 can match only at the start, so this is a prefix test. The text after "a
  // game of " is left open.
  EXPECT_EQ(told.rfind(name + ": " + name + " challenges you to a game of ", 0), 0u) << told;
  EXPECT_NE(told.find("Select " + name + " in the player list and click Join."),
            std::string::npos)
      << told;
}

}  // namespace
