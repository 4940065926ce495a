// The census of controls over every shipped screen (ControlCensus.h): every screen the
// definitions register, and the dialogs its controls open, in a fresh game; then the
// screens and dialogs that only a state of the game shows (a player logged in to a room, a
// finished game's score). The table of controls is printed, so a new screen is walked the
// day it lands.
#include <gtest/gtest.h>

#include <set>

#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "game/CVGame.h"
#include "gameplay/CVStdHighScore.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogScene.h"
#include "screens/ControlCensus.h"
#include "support/LiveRoom.h"

namespace {

using census::Census;
using census::Setting;

// The screens are shared out among a few tests that ctest runs side by side.
constexpr int kShards = 4;

class ControlCensus : public ::testing::TestWithParam<int> {};

TEST_P(ControlCensus, EveryVisibleControlOfEveryShippedScreenChangesSomething) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  Census census;
  const std::vector<std::string> screens = census::ShippedScreens();
  for (size_t i = GetParam(); i < screens.size(); i += kShards) census.Walk(screens[i], {}, "");
  census.WalkOpened();  // the dialogs those screens' controls open, and theirs
  census.Report();
}

INSTANTIATE_TEST_SUITE_P(Shards, ControlCensus, ::testing::Range(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

// The lobby with its player logged in to a room where another player is online: the
// controls and dialogs of a player in a room (host a game, chat, a chat room, the news).
TEST(ControlCensusInAState, ThePlayerLoggedInToARoom) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  Setting setting;
  setting.name = "logged in to a room";
  setting.neighbour = [] { return std::make_shared<LiveRoom>(); };
  setting.prepare = [](LiveGame& game) {  // connects, logs in and hears of the other player
    ZGLobbyCallback* engine = Systems().lobbyCallback;
    for (int waited = 0; waited < 5000; waited += 50) {
      if (engine && engine->LocalPlayer() && engine->Room() && engine->Room()->players.size() >= 2)
        break;
      game.Wait(50);
    }
    game.Wait(300);
  };
  Census census(setting);
  // Walked in a fresh game: these do not change with a player logged in.
  census.skipDialogs = {"netgamehelpbox", "changelobbybox", "findlobbybox", "createlobbybox"};
  census.Walk("CVNetLobby", {}, "");
  census.WalkOpened();
  census.Report();
  for (const char* dialog : {"creategamebox", "chatmessagebox", "chatroombox", "newsbox",
                             "changeplayerbox", "createplayerbox"})
    EXPECT_TRUE(census.dialogsOpened.count(dialog)) << dialog << " was not reached";
}

// The lobby whose remembered room does not answer: the box that says so, with its choices.
TEST(ControlCensusInAState, ARoomThatDoesNotAnswer) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  Setting setting;
  setting.name = "the room does not answer";
  setting.neighbour = [] { return std::make_shared<LiveRoom>(LiveRoom::Host::kNone); };
  setting.prepare = [](LiveGame& game) { game.Wait(8000); };  // its first attempt gives up
  Census census(setting);
  census.skipDialogs = {"changelobbybox"};  // walked in a fresh game
  census.Walk("CVNetLobby", {}, "noroombox");
  census.Report();
  EXPECT_EQ(census.screensWalked.size(), 1u) << "the box was not reached";
}

// A finished game's score waiting for its player's name over the high-score table.
TEST(ControlCensusInAState, AFinishedGamesScoreAsksForItsName) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  Setting setting;
  setting.name = "a finished game's score";
  setting.prepare = [](LiveGame& game) {
    CVGameState& state = game.Game().State();
    auto score = std::make_unique<CVStdHighScore>();
    const int32_t set = state.session.options.selectedBoardSet;
    if (set >= 0 && static_cast<size_t>(set) < state.boardSets.size())
      score->boardSetTitle = state.boardSets[static_cast<size_t>(set)]->title;
    score->name = "Player";
    score->score = 48250;
    score->boardsReached = 3;
    state.highScores.shared.pendingScore = std::move(score);
    game.Game().QueueSceneOfType("highscores");
    game.Settle();
    game.Wait(200);
  };
  Census census(setting);
  census.Walk("highscores", {}, "scoreinputbox");
  census.Report();
  EXPECT_EQ(census.screensWalked.size(), 1u) << "the name entry was not reached";
}

// The plain one-line input box, which the high-score table uses only where no name entry of
// its own is defined: opened over the main menu as that table would open it.
TEST(ControlCensusInAState, TheInputBoxOpenedOverAScreen) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  Setting setting;
  setting.name = "opened over the main menu";
  setting.prepare = [](LiveGame& game) {
    ZGEntityRegistry* registry = Systems().entityRegistry;
    auto box =
        registry->Create<ZGEntityDialogScene>({"ZGDialogScene", "inputbox"}, kKindDialogScene);
    ASSERT_NE(box, nullptr);
    box->SetPosition({(640 - box->GetWidth()) / 2, (480 - box->GetHeight()) / 2});
    box->LoadScene(false);
    game.Scene()->AddDialog(1, std::move(box), {}, nullptr, true);
    game.Wait(200);
  };
  Census census(setting);
  census.Walk("mainmenu", {}, "inputbox");
  census.Report();
  EXPECT_EQ(census.screensWalked.size(), 1u) << "the input box was not reached";
}

}  // namespace

namespace {

// A dialog type that lands in the definitions is walked by one of the censuses above: the
// fresh game's (a control of a screen opens it) or a state's. This list says which, so a
// new dialog that no walk reaches fails here until a walk is given to it.
TEST(ControlCensusReach, EveryShippedDialogIsWalkedByACensus) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  const std::set<std::string> walked = {
      // Opened by controls in a fresh game (Shards/ControlCensus.*).
      "hotseatbox", "gameoptionsbox", "netgamehelpbox", "changelobbybox", "changeplayerbox",
      "findlobbybox", "createlobbybox", "createplayerbox", "editorsetbox", "editoropenbox",
      // Opened in a state of the game (ControlCensusInAState.*).
      "creategamebox", "chatmessagebox", "chatroombox", "newsbox", "noroombox", "scoreinputbox",
      "inputbox"};
  const std::vector<std::string> dialogs = census::ShippedDialogs();
  EXPECT_FALSE(dialogs.empty());
  for (const std::string& dialog : dialogs)
    EXPECT_TRUE(walked.count(dialog)) << dialog << ": no census walks this dialog";
}

}  // namespace
