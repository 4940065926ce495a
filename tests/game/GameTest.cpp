/*
 * Checks scene switching, transitions, input and window activation in the game object, one frame
 * at a time. Tests queue a scene, run frames of a chosen length with chosen events, and read the
 * result from the game, the memory screen or the scene types' counters. Scenes write the input
 * they receive to a shared log, which StartOnMenu clears once the first transition is over, so
 * each test begins on a settled menu.
 */
#include <gtest/gtest.h>

#include "support/GameTestSupport.h"

namespace {

// Pixels have five bits per colour: the lowest five are blue and bits 10 to 14 are red.
constexpr uint16_t kOldFill = 0x001F;  // blue
constexpr uint16_t kNewFill = 0x7C00;  // red

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.registry.log = &log;
    // "mainmenu" and "again" share one scene type but differ in fill, which allows a switch
    // between two scenes of the same type.
    f.registry.entries = {{"CVMainMenu", "mainmenu", &menuType, kOldFill},
                          {"CVNetLobby", "CVNetLobby", &lobbyType, kNewFill},
                          {"CVMainMenu", "again", &menuType, kNewFill}};
  }
  // Makes the main menu current, outside any transition.
  void StartOnMenu() {
    f.game.QueueScene("CVMainMenu", "mainmenu", 0);
    f.Frame(10);
    while (f.game.IsTransitionActive()) f.Frame(100);
    log.clear();
  }

  CountingSceneType menuType;
  CountingSceneType lobbyType;
  std::vector<std::string> log;
  // Declared last so that it is destroyed first, while the log and the scene types its registry
  // points to still exist.
  GameFixture f;
};

TEST_F(GameTest, DuringATransitionClicksOnlyMoveTheHeldFlagWhileKeysAndTheWheelGetThrough) {
  StartOnMenu();
  f.game.QueueScene("CVNetLobby", "CVNetLobby", 1);
  f.Frame(10);
  ASSERT_TRUE(f.game.IsTransitionActive());
  log.clear();

  f.Frame(10, {{kEventMouseMove, PackMousePosition(30, 40)}, {kEventLeftDown, 0}});
  EXPECT_TRUE(f.game.IsLeftButtonHeld());
  EXPECT_EQ(f.game.GetMousePosition(), (ZGPoint{30, 40}));
  // The wheel amount is a signed 16-bit number: 0xFF88 is 65416, and less 65536 that is -120.
  f.Frame(10, {{kEventLeftUp, 0}, {kEventKey, 'a'}, {kEventMouseWheel, 0xFF88}});
  EXPECT_FALSE(f.game.IsLeftButtonHeld());
  // The left button is missing from the log although its flag changed, so the scene never saw the
  // click.
  EXPECT_EQ(log, (std::vector<std::string>{"key 97", "wheel -120"}));

  while (f.game.IsTransitionActive()) f.Frame(100);
  log.clear();
  f.Frame(10, {{kEventLeftDown, 0}, {kEventLeftUp, 0}});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

// The 400 ms frame is held and adds nothing. Then 500 + 499 = 999 ms leaves the transition
// running, and 1 ms more ends it at 1000.
TEST_F(GameTest, TheTransitionHoldsTwoFramesThenLastsOneSecondOfFrameTime) {
  StartOnMenu();
  auto* menu = f.registry.lastMade;
  f.game.QueueScene("CVNetLobby", "CVNetLobby", 0);
  f.Frame(10);
  auto* lobby = f.registry.lastMade;
  ASSERT_NE(menu, lobby);
  const int thinksAtSwitch = lobby->thinks;  // the one Think(0) before the snapshot

  // The switching frame and the next are held; time counts from the third.
  f.Frame(400);
  EXPECT_EQ(f.game.GetTransitionElapsed(), 0.0f);
  f.Frame(500);
  f.Frame(499);
  EXPECT_TRUE(f.game.IsTransitionActive());
  EXPECT_EQ(lobby->thinks, thinksAtSwitch);  // scenes neither think nor draw meanwhile
  f.Frame(1);
  EXPECT_FALSE(f.game.IsTransitionActive());
  // The frame that ends the transition already lets the new scene think and draw, so no frame is
  // lost.
  EXPECT_EQ(lobby->thinks, thinksAtSwitch + 1);
  EXPECT_EQ(f.PixelAt(320, 240), kNewFill);
}

TEST_F(GameTest, SwitchingToASceneOfTheSameTypeKeepsTheTypeLoaded) {
  StartOnMenu();
  ASSERT_TRUE(menuType.IsLoaded());
  f.game.QueueScene("CVMainMenu", "again", 0);
  f.Frame(10);
  // The type is shared by the old and the new scene, so unloading it with the old one would take
  // the data from under the new one.
  EXPECT_EQ(menuType.unloads, 0);
  EXPECT_TRUE(menuType.IsLoaded());

  f.game.QueueScene("CVNetLobby", "CVNetLobby", 0);
  f.Frame(10);
  EXPECT_EQ(menuType.unloads, 1);
  EXPECT_FALSE(menuType.IsLoaded());
  EXPECT_TRUE(lobbyType.IsLoaded());
}

TEST_F(GameTest, ASceneThatCannotBeMadeLeavesTheCurrentOneAndStillCurls) {
  StartOnMenu();
  auto* menu = f.game.GetScene();
  // No registry entry has this class, so nothing is made. The request must still be used up, or it
  // would be tried again in the next frame.
  f.game.QueueScene("CVNoSuchScene", "nothing", 2);
  f.Frame(10);
  EXPECT_EQ(f.game.GetScene(), menu);
  EXPECT_FALSE(f.game.IsScenePending());
  EXPECT_EQ(menuType.unloads, 0);
}

TEST_F(GameTest, QueueSceneWithMinusOnePicksOneOfTheFourTransitions) {
  // The choice may differ from call to call, so it is made many times. The direction is set by
  // QueueScene itself and no frame is needed to read it.
  for (int i = 0; i < 32; ++i) {
    f.game.QueueScene("CVNetLobby", "CVNetLobby", -1);
    EXPECT_GE(f.game.GetTransitionDirection(), 0);
    EXPECT_LE(f.game.GetTransitionDirection(), 3);
  }
}

TEST_F(GameTest, ADeactivationDuringAFullScreenSwitchIsIgnoredAndTheNextActivationEndsTheSwitch) {
  StartOnMenu();
  // The switch stays in progress until an activation arrives, and that is the state in which the
  // deactivation is dropped.
  ASSERT_TRUE(f.screen->ToggleFullScreen());
  ASSERT_TRUE(f.screen->IsFullScreenSwitchInProgress());
  f.Frame(10, {{kEventDeactivated, 0}});
  EXPECT_FALSE(f.game.IsInactive());
  f.Frame(10, {{kEventActivated, 0}});
  EXPECT_FALSE(f.screen->IsFullScreenSwitchInProgress());
  // Now a deactivation counts again, and minimises the full-screen window.
  f.Frame(10, {{kEventDeactivated, 0}});
  EXPECT_TRUE(f.game.IsInactive());
  EXPECT_TRUE(f.screen->IsMinimized());
  f.Frame(10, {{kEventActivated, 0}});
  EXPECT_FALSE(f.game.IsInactive());
  EXPECT_FALSE(f.screen->IsMinimized());
}

TEST_F(GameTest, InFullScreenTheMouseIsClampedToTheScreenAndTheCursorMovedThere) {
  ASSERT_TRUE(f.screen->ToggleFullScreen());
  // Each axis is clamped by itself: 700 comes down to 640, the limit itself, and -5 goes up to 0.
  // The screen's own cursor is moved to the same point.
  f.Frame(10, {{kEventMouseMove, PackMousePosition(700, -5)}});
  EXPECT_EQ(f.game.GetMousePosition(), (ZGPoint{640, 0}));
  ZGPoint cursor;
  f.screen->GetCursorPos(cursor);
  EXPECT_EQ(cursor, (ZGPoint{640, 0}));
}

}  // namespace
