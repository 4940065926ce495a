// The game scene steered by the keys or a gamepad, as the "Steering" setting chooses: the
// paddle follows held keys, the stick and the d-pad, Space or A launches, Start pauses, a
// pulled-out pad stops steering, the mouse keeps its old feel, and a board can be cleared
// without it.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/CVGameplay.h"
#include "screens/CVStdGameScene.h"
#include "screens/StdGameTestSupport.h"

namespace {

// A game whose held keys and pad the test sets, as the frame loop would.
class InputGame : public RecordingGame {
 public:
  // This input_ belongs to the game and holds keys and pad; the fixture's input_ holds the mouse.
  // With countPresses false the event is applied without being counted as a press.
  void Send(ZGGameEvent event, bool countPresses = true) { input_.Apply(event, countPresses); }
  void Key(int32_t code, bool down) {
    Send({down ? kEventKey : kEventKeyUp, static_cast<uint32_t>(code)});
  }
  void PadButton(ZGPadButton button, bool down) {
    Send({kEventPad, PackPadEvent(down ? kPadButtonDown : kPadButtonUp, button)});
  }
  // The range is that of a signed 16-bit axis: -32768 is fully left, 32767 fully right and 0
  // centred.
  void Stick(int16_t x) { Send({kEventPad, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, x)}); }
};

class SteeringSceneTest : public StdGameFixture {
 protected:
  void SetUp() override {
    Define("class CVStdGame\ntype stdgame\nDispText1Ent text,Label\n");
    type_ = TypeOf<CVEntityStdGameSceneType>("CVStdGame", "stdgame");
    ASSERT_NE(type_, nullptr);
    // TypeOf wires the type to the plain game_, whose keys and pad these tests never touch.
    // Without this line nothing sent through input_game_ would reach the scene.
    type_->wiring.game = &input_game_;
    AddSet("Practice Yard", 0, 2);
    state_.session.options.selectedBoardSet = 0;
    CVPlayerState p;
    p.name = "Ann";
    state_.session.players.push_back(p);
    // The middle of the 640-pixel width, well away from both walls.
    input_.mouse = {320, 240};
  }
  std::unique_ptr<CVEntityStdGameScene> Open(CVSteeringMode mode) {
    // The settings are shared through the wiring, so the mode is in place before the scene is
    // made.
    settings_.steering = static_cast<int32_t>(mode);
    return Make<CVEntityStdGameScene>("CVStdGame", "stdgame", kKindScene);
  }
  static void Run(CVEntityStdGameScene& scene, float ms) {
    for (float t = 0; t < ms; t += 10.0f) scene.Think(10.0f);
  }
  // The first live ball decides. With none alive the answer is false, the same as for a launched
  // ball.
  static bool BallHeld(CVEntityStdGameScene& scene) {
    for (const CVPlayObject& o : scene.Gameplay()->Objects())
      if (o.kind == kObjBall && !o.dead) return o.IsHeld();
    return false;
  }
  // The paddle's reach: its half width and 18 pixels from either wall.
  static float RightEdge(CVEntityStdGameScene& scene) {
    // The fraction is dropped before the subtraction, so the edge is a whole pixel: a half width
    // of 40.5 would give 640 - 58 = 582.
    return static_cast<float>(640 -
                              static_cast<int32_t>(scene.Gameplay()->PaddleHalfWidth() + 18.0f));
  }

  InputGame input_game_;
  CVEntityStdGameSceneType* type_ = nullptr;
};

TEST_F(SteeringSceneTest, WithTheMouseChosenKeysAndThePadDoNotSteer) {
  auto scene = Open(CVSteeringMode::kMouse);
  Run(*scene, 100.0f);
  input_game_.Key(kKeyLeft, true);
  input_game_.Send({kEventPad, PackPadEvent(kPadConnected)});
  input_game_.Stick(-32768);
  // The key and the stick both push left while the mouse goes right, so any influence from them
  // would leave the paddle short of 400.
  input_.mouse = {400, 240};
  Run(*scene, 300.0f);
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), 400.0f);
  input_game_.Key(' ', true);
  input_game_.PadButton(kPadSouth, true);
  Run(*scene, 100.0f);
  EXPECT_TRUE(BallHeld(*scene));
}

TEST_F(SteeringSceneTest, HeldArrowKeysMoveThePaddleAndTheMouseNoLonger) {
  auto scene = Open(CVSteeringMode::kKeys);
  Run(*scene, 100.0f);
  const float start = scene->Gameplay()->PaddleX();
  input_.mouse = {100, 240};
  Run(*scene, 100.0f);
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), start);

  input_game_.Key(kKeyRight, true);
  Run(*scene, 150.0f);
  const float moved = scene->Gameplay()->PaddleX();
  EXPECT_GT(moved, start + 30.0f);
  input_game_.Key(kKeyRight, false);
  Run(*scene, 100.0f);
  // The few pixels of tolerance leave room for a little movement after the release.
  EXPECT_NEAR(scene->Gameplay()->PaddleX(), moved, 4.0f) << "letting go stops it";

  input_game_.Key(kKeyRight, true);
  Run(*scene, 2000.0f);
  // Two seconds are more than enough to reach the wall, and the paddle must rest exactly on its
  // limit.
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), RightEdge(*scene));
  input_game_.Key(kKeyRight, false);
  input_game_.Key(kKeyLeft, true);
  Run(*scene, 50.0f);
  // If the position ran on past the limit while the key was held, the paddle would have to work
  // that off before it moved left.
  EXPECT_LT(scene->Gameplay()->PaddleX(), RightEdge(*scene)) << "back from the wall at once";
}

TEST_F(SteeringSceneTest, AKeyTappedBetweenTwoFramesStillNudgesThePaddle) {
  auto scene = Open(CVSteeringMode::kKeys);
  Run(*scene, 100.0f);
  const float start = scene->Gameplay()->PaddleX();
  input_game_.Key(kKeyLeft, true);
  // Both events arrive before the next Think, so the key is no longer held when the scene looks.
  // Only the counted press can move the paddle.
  input_game_.Key(kKeyLeft, false);
  Run(*scene, 50.0f);
  EXPECT_LT(scene->Gameplay()->PaddleX(), start);
}

TEST_F(SteeringSceneTest, SpaceLaunchesOncePerPressAndTheMouseButtonStillDoes) {
  auto scene = Open(CVSteeringMode::kKeys);
  Run(*scene, 100.0f);
  EXPECT_TRUE(BallHeld(*scene));
  input_game_.Key(' ', true);
  input_game_.Key(' ', true);  // key repeat
  Run(*scene, 20.0f);
  EXPECT_FALSE(BallHeld(*scene));

  // Space was never released, so the same input_game_ brings a held key and an earlier press into
  // this new scene. Neither may launch its ball.
  auto second = Open(CVSteeringMode::kKeys);
  Run(*second, 100.0f);
  EXPECT_TRUE(BallHeld(*second)) << "a press made before the game began does not launch";
  // The mouse release is handed straight to the scene and does not pass through input_game_.
  second->MouseUp({320, 240}, kMouseButtonLeft);
  Run(*second, 20.0f);
  EXPECT_FALSE(BallHeld(*second));
}

TEST_F(SteeringSceneTest, APressMadeWhileAPageTurnedDoesNotLaunchLater) {
  auto scene = Open(CVSteeringMode::kKeys);
  Run(*scene, 100.0f);
  // The press is not counted and the key is up again before the next frame, so the scene finds
  // nothing to launch with.
  input_game_.Send({kEventKey, ' '}, false);
  input_game_.Key(' ', false);
  Run(*scene, 100.0f);
  EXPECT_TRUE(BallHeld(*scene));
}

TEST_F(SteeringSceneTest, PressesMadeForTheQuitBoxDoNotLaunchAfterIt) {
  // The gamepad mode listens to the keys as well, so Space and the pad button can both be tried
  // here.
  auto scene = Open(CVSteeringMode::kGamepad);
  Run(*scene, 1100.0f);
  scene->KeyPress(kGuiKeyEscape);
  ASSERT_EQ(scene->OpenDialogCount(), 1);
  input_game_.Key(' ', true);
  input_game_.Key(' ', false);
  input_game_.PadButton(kPadSouth, true);
  input_game_.PadButton(kPadSouth, false);
  // These frames pass with the box open, and the presses must be used up or ignored during them.
  // Any left over would launch the ball once the box has closed.
  Run(*scene, 50.0f);
  scene->OpenDialog(0)->Close(kDialogNo);
  Run(*scene, 50.0f);
  EXPECT_TRUE(BallHeld(*scene));
}

TEST_F(SteeringSceneTest, TheStickSteersBeyondItsDeadZoneAndTheDpadLikeTheKeys) {
  auto scene = Open(CVSteeringMode::kGamepad);
  input_game_.Send({kEventPad, PackPadEvent(kPadConnected)});
  Run(*scene, 100.0f);
  const float start = scene->Gameplay()->PaddleX();
  // About 18 percent of the full deflection.
  input_game_.Stick(-6000);  // inside the dead zone
  Run(*scene, 300.0f);
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), start);
  input_game_.Stick(-32768);
  Run(*scene, 100.0f);
  const float left = scene->Gameplay()->PaddleX();
  EXPECT_LT(left, start - 60.0f);
  // The stick is centred first, so that the movement to the right comes from the d-pad alone.
  input_game_.Stick(0);
  input_game_.PadButton(kPadDpadRight, true);
  Run(*scene, 100.0f);
  EXPECT_GT(scene->Gameplay()->PaddleX(), left + 20.0f);
  input_game_.PadButton(kPadDpadRight, false);
  // The keys steer in the gamepad mode too.
  const float before = scene->Gameplay()->PaddleX();
  input_game_.Key(kKeyLeft, true);
  Run(*scene, 100.0f);
  EXPECT_LT(scene->Gameplay()->PaddleX(), before);
  input_game_.Key(kKeyLeft, false);
}

TEST_F(SteeringSceneTest, APadPulledOutStopsSteeringAndAButtonLaunches) {
  auto scene = Open(CVSteeringMode::kGamepad);
  Run(*scene, 100.0f);
  input_game_.Send({kEventPad, PackPadEvent(kPadConnected)});  // plugged in mid-game
  input_game_.Stick(32767);
  Run(*scene, 100.0f);
  EXPECT_GT(scene->Gameplay()->PaddleX(), 330.0f);
  // No centring event is sent first: the last report was fully right, so the disconnection itself
  // has to end the steering.
  input_game_.Send({kEventPad, PackPadEvent(kPadDisconnected)});
  // The paddle gets two frames to come to rest before its position is taken.
  Run(*scene, 20.0f);
  const float stopped = scene->Gameplay()->PaddleX();
  Run(*scene, 200.0f);
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), stopped);

  input_game_.Send({kEventPad, PackPadEvent(kPadConnected)});
  input_game_.PadButton(kPadSouth, true);
  Run(*scene, 20.0f);
  EXPECT_FALSE(BallHeld(*scene));
}

TEST_F(SteeringSceneTest, StartPausesAndResumesLikeP) {
  auto scene = Open(CVSteeringMode::kGamepad);
  // Start is tried after the first second, as P is in the other pause test.
  Run(*scene, 1100.0f);
  input_game_.PadButton(kPadStart, true);
  input_game_.PadButton(kPadStart, false);
  Run(*scene, 20.0f);
  EXPECT_TRUE(scene->Gameplay()->IsPaused());
  // While paused the stick moves nothing.
  const float at = scene->Gameplay()->PaddleX();
  input_game_.Stick(32767);
  // This wait shows that the stick is ignored and also puts more than a second between the two
  // presses of Start.
  Run(*scene, 1100.0f);
  EXPECT_FLOAT_EQ(scene->Gameplay()->PaddleX(), at);
  input_game_.Stick(0);
  input_game_.PadButton(kPadStart, true);
  input_game_.PadButton(kPadStart, false);
  Run(*scene, 20.0f);
  EXPECT_FALSE(scene->Gameplay()->IsPaused());
}

// Plays until the first board is cleared (or `limitMs` pass), steering the paddle under
// the ball with `steer` (which holds or lets go of the controls for a wanted direction) and
// launching with `launch`.
template <class Steer, class Launch>
bool ClearBoard(CVEntityStdGameScene& scene, Steer steer, Launch launch, float limitMs) {
  for (float t = 0; t < limitMs; t += 10.0f) {
    CVGameplay& g = *scene.Gameplay();
    if (g.IsBoardFinished()) return true;
    const CVPlayObject* ball = nullptr;
    // There is no break, so with several live balls the last one in the list is followed.
    for (const CVPlayObject& o : g.Objects())
      if (o.kind == kObjBall && !o.dead) ball = &o;
    int direction = 0;
    if (ball) {
      // Meet the ball off the paddle's middle by an amount that changes now and then, so it
      // leaves at different angles and reaches every brick.
      const float offset = static_cast<float>(static_cast<int>(t / 1700.0f) % 5 - 2) * 11.0f;
      // The offset steps through -22, -11, 0, 11 and 22 pixels, changing every 1700 ms; at t =
      // 5100 it is (3 % 5 - 2) * 11 = 11. A held ball is aimed from the middle of the screen
      // instead.
      const float want = ball->IsHeld() ? 320.0f : ball->x + offset;
      // Within 6 pixels of the target the direction stays 0, which keeps the paddle from
      // jittering. At 320 with a target of 331 it goes right, because 331 > 326.
      if (want < g.PaddleX() - 6.0f) direction = -1;
      if (want > g.PaddleX() + 6.0f) direction = 1;
      if (ball->IsHeld() && direction == 0 && t > 1500.0f) launch();
    }
    // This runs even without a ball, so that direction 0 lets go of the controls.
    steer(direction);
    scene.Think(10.0f);
  }
  CVGameplay& g = *scene.Gameplay();
  // Reached only when the time ran out; the message shows how far play had got.
  ADD_FAILURE() << "not cleared: score " << g.Score() << ", paddles " << g.Paddles()
                << ", game over " << scene.IsOver();
  return false;
}

TEST_F(SteeringSceneTest, TheKeysAloneClearABoard) {
  auto scene = Open(CVSteeringMode::kKeys);
  int held = 0;
  auto steer = [&](int direction) {
    // Events are sent only on a change; otherwise each 10 ms frame would send another key-down.
    if (direction == held) return;
    // The old key is released before the new one goes down, so left and right are never held
    // together.
    if (held) input_game_.Key(held < 0 ? kKeyLeft : kKeyRight, false);
    if (direction) input_game_.Key(direction < 0 ? kKeyLeft : kKeyRight, true);
    held = direction;
  };
  auto launch = [&] {
    input_game_.Key(' ', true);
    input_game_.Key(' ', false);
  };
  const int32_t paddles = scene->Gameplay()->Paddles();
  // The limit is simulated time: at most 12000 frames of 10 ms.
  EXPECT_TRUE(ClearBoard(*scene, steer, launch, 120000.0f));
  EXPECT_GT(scene->Gameplay()->Score(), 0u);
  EXPECT_EQ(scene->Gameplay()->Paddles(), paddles) << "no ball was lost";
}

TEST_F(SteeringSceneTest, TheGamepadAloneClearsABoard) {
  auto scene = Open(CVSteeringMode::kGamepad);
  input_game_.Send({kEventPad, PackPadEvent(kPadConnected)});
  // 30000 fits the 16-bit axis and lies far outside the dead zone; direction 0 centres the stick.
  auto steer = [&](int direction) { input_game_.Stick(static_cast<int16_t>(direction * 30000)); };
  auto launch = [&] {
    input_game_.PadButton(kPadSouth, true);
    input_game_.PadButton(kPadSouth, false);
  };
  const int32_t paddles = scene->Gameplay()->Paddles();
  EXPECT_TRUE(ClearBoard(*scene, steer, launch, 120000.0f));
  EXPECT_EQ(scene->Gameplay()->Paddles(), paddles) << "no ball was lost";
}

}  // namespace
