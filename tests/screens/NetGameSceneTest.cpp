// The network game screen over a real room engine (client mode, no network) and the
// network game help over a temporary data folder.
#include <gtest/gtest.h>

#include "../gui/GuiTestSupport.h"
#include "base/Systems.h"
#include "engine/ZGGame.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEntityNetGameHelp.h"
#include "screens/CVEntityNetGameScene.h"
#include "screens/ScreenPrototypes.h"
#include "settings/CVSettings.h"

namespace {

// Holds a room with two players, where id 1, "Alice", is the local player and id 2, "Bob", is the
// opponent, and game record 5 is the current game. Definitions, game state and engine are all in
// place before the scene is created. The tests then move time forward by passing milliseconds to
// Think().
class NetGameScreen : public GuiFixture {
 protected:
  void SetUp() override {
    RegisterNetGameScreens(*registry_);
    WriteTestFont();
    Define("class text\ntype T\nFontEnt font,Test\n");
    Define("class ZGMessageBox\ntype messagebox\nTextEnt text,T\n");
    // Each name in kTextNames gets an entry and a position 12 pixels below the one before, so
    // Line() has an element to read whichever text a test asks for.
    std::string scene = "class CVNetGame\ntype netgame\nNumGUIElements 0\n";
    int y = 0;
    for (const char* name : CVEntityNetGameSceneType::kTextNames) {
      scene += std::string(name) + "Ent text,T\n" + name + "EntPos 10," + std::to_string(y) + "\n";
      y += 12;
    }
    Define(scene);

    state_.boardSets.push_back(fixtures::MakeSet({fixtures::EmptyBoard(7)}));
    state_.boardSets[0]->boards[0].At(3, 15) = 1;
    state_.session.players.assign(2, CVPlayerState{});
    Systems().gameState = &state_;
    Systems().lobbyCallback = &engine_;

    engine_.OpenRoom(roomtest_guid_, "Room", "10.0.0.1", 25121);
    auto me = engine_.Room()->MakePlayer();
    me->id = 1;
    me->name = "Alice";
    // The move hands the player to the room, so the engine is given the pointer that
    // AddPlayerKeepId returns.
    engine_.SetLocalPlayer(engine_.Room()->AddPlayerKeepId(std::move(me)));
    auto other = engine_.Room()->MakePlayer();
    other->id = 2;
    other->name = "Bob";
    engine_.Room()->AddPlayerKeepId(std::move(other));
    auto game = engine_.CreateGameRecord();
    game->id = 5;
    engine_.Room()->AddGameKeepId(std::move(game));
    engine_.InitGame(2, 1, 5);
    ASSERT_NE(engine_.CurrentGame(), nullptr);
    scene_ = Make<CVEntityNetGameScene>("CVNetGame", "netgame");
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    // The scene goes first, while Systems() still points at the state and the engine it was
    // created with.
    scene_.reset();
    Systems().gameState = nullptr;
    Systems().lobbyCallback = nullptr;
  }
  // The room engine's answer to START_GAME.
  void Start() {
    // Set directly on the record and the engine, since no server message arrives here. The
    // countdown is in milliseconds.
    engine_.CurrentGame()->state = 2;
    engine_.StartCountdown() = 5000;
  }
  std::string Line(int which) {
    return scene_->TextOf(static_cast<CVEntityNetGameScene::Text>(which));
  }

  CVGameState state_;
  ZGGuid roomtest_guid_ = CreateGuid();
  ZGLobbyCallback engine_;
  std::unique_ptr<CVEntityNetGameScene> scene_;
};

TEST_F(NetGameScreen, ShowsInitializingThenCountsDownAndStartsAfterFiveSeconds) {
  // Start() has not run yet, so this frame shows the waiting texts instead of a number.
  scene_->Think(10);
  EXPECT_EQ(Line(CVEntityNetGameScene::kDispText1), "Initializing");
  EXPECT_EQ(Line(CVEntityNetGameScene::kDispText2), "Network Game");
  Start();
  // Half-second frames: each text shows for a second, the game starts at five seconds.
  std::vector<std::string> shown;
  // Nine frames use up 4500 of the 5000 ms, so the state must still be 2 in each of them. The
  // tenth frame, after the loop, uses the last 500 ms and brings state 3.
  for (int frame = 1; frame <= 9; ++frame) {
    scene_->Think(500);
    EXPECT_EQ(Line(CVEntityNetGameScene::kDispText1), "Get Ready!");
    // A text is stored only when it differs from the last one stored, so two frames showing " 4"
    // count once and the list gives the order of the changes.
    if (shown.empty() || shown.back() != Line(CVEntityNetGameScene::kDispText2))
      shown.push_back(Line(CVEntityNetGameScene::kDispText2));
    EXPECT_EQ(scene_->GameState(), 2) << frame;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{" 4", " 3", " 2", " 1", "Go!"}));
  scene_->Think(500);
  EXPECT_EQ(scene_->GameState(), 3);
  scene_->Think(20);  // the life start
  scene_->Think(20);
  EXPECT_EQ(Line(CVEntityNetGameScene::kPlayerName), "Alice");
  EXPECT_EQ(Line(CVEntityNetGameScene::kOpponentName), "Bob");
  EXPECT_EQ(Line(CVEntityNetGameScene::kScore), "0");
}

TEST_F(NetGameScreen, EscapeDoesNothingDuringTheCountdownAndAsksBeforeForfeitingDuringPlay) {
  Start();
  scene_->Think(100);
  scene_->KeyPress(27);
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
  // With the 100 ms already spent, this one frame runs past the end of the countdown.
  scene_->Think(5000);
  scene_->Think(10);
  ASSERT_EQ(scene_->GameState(), 3);
  scene_->KeyPress(27);
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  // Index 0 is the dialog opened last.
  ZGEntityDialogBox* box = scene_->OpenDialog(0);
  EXPECT_EQ(box->GetDialogId(), ZGNetGameView::kBoxQuit);
  // No: the game goes on.
  box->Close(kDialogNo);
  scene_->Think(10);
  EXPECT_EQ(scene_->GameState(), 3);
  scene_->KeyPress(27);
  scene_->OpenDialog(0)->Close(kDialogYes);
  // The state changes inside Close(), with no frame in between. The engine is then waiting for the
  // end of the game and carries the reason, kEndQuit, in slot 8 of its activity.
  EXPECT_EQ(scene_->GameState(), 4);
  EXPECT_EQ(engine_.ActivityState().State(), ZGLobbyCallback::kAwaitingEnd);
  EXPECT_EQ(engine_.ActivityState().ints[8], lobbymsg::kEndQuit);
  scene_->Think(10);
  EXPECT_EQ(Line(CVEntityNetGameScene::kDispText1), "Ending");
  EXPECT_EQ(Line(CVEntityNetGameScene::kDispText2), "Game");
}

TEST_F(NetGameScreen, TheOpponentsFinishedBoardBoxAcknowledgesWhenItCloses) {
  Start();
  scene_->Think(5000);
  scene_->Think(10);
  // The box is closed by its id below, well before any frame could use up its 5000 ms, so the
  // acknowledgement comes from the closing itself.
  scene_->ShowGameBox(ZGNetGameView::kBoxOpponentFinished, "done", false, 5000);
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  scene_->CloseGameBox(ZGNetGameView::kBoxOpponentFinished);
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
  EXPECT_TRUE(scene_->Gameplay()->IsTurnChangePending());
  EXPECT_EQ(engine_.ActivityState().State(), ZGLobbyCallback::kPlaying);
}

// Defines a list box and a help scene that uses it, but writes no help files. A test that needs
// pages writes them before it creates the scene.
class NetGameHelpTest : public GuiFixture {
 protected:
  void SetUp() override {
    RegisterNetGameScreens(*registry_);
    WriteTestFont();
    Define("class text\ntype T\nFontEnt font,Test\n");
    Define("class ListBox\ntype L\nTextEnt text,T\nListHeight 4\nListWidth 20\n");
    Define("class CVNetGameHelp\ntype netgamehelp\nNumGUIElements 0\nHelpTxtEnt ListBox,L\n");
  }
};

TEST_F(NetGameHelpTest, WithoutHelpFilesTheListStaysEmpty) {
  auto help = Make<CVEntityNetGameHelp>("CVNetGameHelp", "netgamehelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->Files().empty());
  help->ShowPage("rules.help");
  // Current() is 0 even with no files, so Files() has to be checked before it is indexed with
  // Current().
  EXPECT_EQ(help->Current(), 0);
  EXPECT_EQ(help->KeyPress(27), 1);  // Escape with no host dialog does nothing harmful
}

TEST_F(NetGameHelpTest, ShowPageFindsTheFileByNameInAnyCase) {
  WriteFile("help/keys.help", "Keys\r\n");
  WriteFile("help/rules.help", "Rules\r\n");
  auto help = Make<CVEntityNetGameHelp>("CVNetGameHelp", "netgamehelp");
  ASSERT_EQ(help->Files().size(), 2u);
  help->ShowPage("RULES.HELP");
  // The name is searched for inside the entry, so the test depends neither on the folder part nor
  // on the order in which the two files are listed.
  EXPECT_NE(help->Files()[static_cast<size_t>(help->Current())].find("rules.help"),
            std::string::npos);
}

TEST_F(NetGameHelpTest, TheListShowsAPowerUpLineWithoutItsPictureMark) {
  // "{capsule 8} " has a number and is cut from its line together with the blank after it, while
  // "{capsule x}" has none and stays.
  WriteFile("help/powerups.help", "Caps\r\n{capsule 8} Laser\r\n{capsule x} Kept\r\n");
  auto help = Make<CVEntityNetGameHelp>("CVNetGameHelp", "netgamehelp");
  ASSERT_EQ(help->Files().size(), 1u);
  auto* t = dynamic_cast<CVEntityNetGameHelpType*>(help->GetType());
  ASSERT_TRUE(t && t->helpText && t->helpText->instance);
  ZGEntity2DGUIElement* list = t->helpText->instance.get();
  uint32_t count = 0;
  list->GetUInt(kPropListCount, count);
  ASSERT_EQ(count, 3u);
  // Reading a row moves the selection: the index is written to kPropListSelect, and the same
  // property then returns the text of that row.
  auto row = [list](uint32_t i) {
    std::string text;
    list->SetUInt(kPropListSelect, i);
    list->GetString(kPropListSelect, text);
    return text;
  };
  EXPECT_EQ(row(1), "Laser");
  EXPECT_EQ(row(2), "{capsule x} Kept") << "not a mark: the line stays as it is";
}

}  // namespace

namespace {

// A game whose held keys the test sets, as the frame loop would.
class KeyGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string&, const std::string&, int32_t) override {}
  // Feeds the event straight into the input state, so a key stays held over later frames until it
  // is sent again with down set to false.
  void Key(int32_t code, bool down) {
    input_.Apply({down ? kEventKey : kEventKeyUp, static_cast<uint32_t>(code)}, true);
  }
};

TEST_F(NetGameScreen, TheKeysSteerAndLaunchWhenTheSettingsChooseThem) {
  KeyGame game;
  CVSettings settings;
  settings.steering = 1;  // keys
  Systems().game = &game;
  Systems().settings = &settings;
  // The game and the settings are locals of this test. The destructor clears their pointers even
  // when an ASSERT leaves early, and it runs before either local is destroyed, so TearDown() finds
  // no dangling pointer.
  struct Unpublish {
    ~Unpublish() {
      Systems().game = nullptr;
      Systems().settings = nullptr;
    }
  } unpublish;
  Start();
  // Twelve frames make 6000 ms, which covers the 5000 ms countdown and leaves two frames of play.
  for (int frame = 0; frame < 12; ++frame) scene_->Think(500);
  ASSERT_EQ(scene_->GameState(), 3);
  CVGameplayNet& play = *scene_->Gameplay();
  for (int frame = 0; frame < 5; ++frame) scene_->Think(10);
  const float start = play.PaddleX();
  game.Key(kKeyRight, true);
  // Twenty frames of 10 ms with the key held must move the paddle by more than 20 units.
  for (int frame = 0; frame < 20; ++frame) scene_->Think(10);
  EXPECT_GT(play.PaddleX(), start + 20.0f);
  game.Key(kKeyRight, false);
  bool held = false;
  // True when at least one ball is still held. It is checked before the key as well, so that the
  // later false can only come from a launch.
  for (const CVPlayObject& o : play.Objects()) held = held || (o.kind == kObjBall && o.IsHeld());
  EXPECT_TRUE(held);
  game.Key(' ', true);
  scene_->Think(10);
  held = false;
  for (const CVPlayObject& o : play.Objects()) held = held || (o.kind == kObjBall && o.IsHeld());
  EXPECT_FALSE(held) << "Space launched the ball";
}

}  // namespace
