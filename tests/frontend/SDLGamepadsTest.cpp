// SDL's game controllers as the engine's pad events, driven through SDL's virtual joysticks
// (no device and no display needed): plugging in, the stick and the buttons, a second pad,
// pulling out, and key releases.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ZGGameEvent.h"
#include "frontend/sdl/SDLEventTranslation.h"
#include "frontend/sdl/SDLGamepads.h"

namespace {

class SDLGamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pads_ = std::make_unique<ZGSDLGamepads>();
    if (!pads_->Available()) GTEST_SKIP() << "SDL has no game-controller subsystem here";
    Pump();  // whatever SDL had to say before the test
    queue_.clear();
  }
  void TearDown() override {
    for (SDL_Joystick* j : joysticks_) SDL_JoystickClose(j);
    while (SDL_JoystickNumVirtual() > 0) {
      bool detached = false;
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i)) {
          SDL_JoystickDetachVirtual(i);
          detached = true;
          break;
        }
      if (!detached) break;
    }
    pads_.reset();
  }
  static int SDL_JoystickNumVirtual() {
    int n = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) n += SDL_JoystickIsVirtual(i) ? 1 : 0;
    return n;
  }

  // Plugs in a virtual pad with the game controller's axes and buttons; returns its
  // joystick (to move its stick and press its buttons).
  SDL_Joystick* PlugIn() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    joysticks_.push_back(joystick);
    return joystick;
  }
  void PullOut(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joysticks_.erase(std::find(joysticks_.begin(), joysticks_.end(), joystick));
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void Pump() {
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event)) pads_->Translate(event, queue_);
  }
  // The pad events queued since the last call.
  std::vector<uint32_t> Taken() {
    std::vector<uint32_t> values;
    for (const ZGGameEvent& e : queue_) {
      EXPECT_EQ(e.type, kEventPad);
      values.push_back(e.value);
    }
    queue_.clear();
    return values;
  }
  static bool Has(const std::vector<uint32_t>& values, uint32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
  }

  std::unique_ptr<ZGSDLGamepads> pads_;
  ZGGameEventQueue queue_;
  std::vector<SDL_Joystick*> joysticks_;
};

TEST_F(SDLGamepadsTest, APadPluggedInSteersWithItsStickAndButtons) {
  EXPECT_EQ(pads_->ActivePad(), -1);
  SDL_Joystick* pad = PlugIn();
  Pump();
  std::vector<uint32_t> events = Taken();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), PackPadEvent(kPadConnected));
  EXPECT_EQ(pads_->ActivePad(), SDL_JoystickInstanceID(pad));
  // The state at plugging in follows the connection: the stick at rest.
  EXPECT_TRUE(Has(events, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, 0)));

  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -20000);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Pump();
  events = Taken();
  EXPECT_TRUE(Has(events, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, -20000)));
  EXPECT_TRUE(Has(events, PackPadEvent(kPadButtonDown, kPadSouth)));
  EXPECT_TRUE(Has(events, PackPadEvent(kPadButtonDown, kPadDpadLeft)));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  Pump();
  EXPECT_TRUE(Has(Taken(), PackPadEvent(kPadButtonUp, kPadSouth)));

  // Back from the background: the pad's present state again.
  pads_->Resync(queue_);
  events = Taken();
  EXPECT_TRUE(Has(events, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, -20000)));
  EXPECT_TRUE(Has(events, PackPadEvent(kPadButtonDown, kPadDpadLeft)));
  EXPECT_TRUE(Has(events, PackPadEvent(kPadButtonUp, kPadSouth)));
}

TEST_F(SDLGamepadsTest, OnePadSteersAndTheNextTakesOverWhenItIsPulledOut) {
  SDL_Joystick* first = PlugIn();
  Pump();
  Taken();
  SDL_Joystick* second = PlugIn();
  Pump();
  EXPECT_FALSE(Has(Taken(), PackPadEvent(kPadConnected))) << "the first pad still steers";
  EXPECT_EQ(pads_->OpenPads(), 2);
  const SDL_JoystickID secondId = SDL_JoystickInstanceID(second);

  // The second pad's stick is not heard while the first steers.
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 12345);
  Pump();
  EXPECT_FALSE(Has(Taken(), PackPadEvent(kPadAxisMoved, kPadAxisLeftX, 12345)));

  PullOut(first);
  Pump();
  std::vector<uint32_t> events = Taken();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], PackPadEvent(kPadDisconnected));
  EXPECT_EQ(events[1], PackPadEvent(kPadConnected));
  EXPECT_TRUE(Has(events, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, 12345)));
  EXPECT_EQ(pads_->ActivePad(), secondId);

  PullOut(second);
  Pump();
  // SDL may centre the axes of a pad as it goes; the last word is that it is gone.
  events = Taken();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), PackPadEvent(kPadDisconnected));
  EXPECT_FALSE(Has(events, PackPadEvent(kPadConnected)));
  EXPECT_EQ(pads_->ActivePad(), -1);
  EXPECT_EQ(pads_->OpenPads(), 0);
  // Nothing is left to resync; no crash on a pad that is gone.
  pads_->Resync(queue_);
  EXPECT_TRUE(queue_.empty());
}

TEST(SDLGamepadNames, EveryControllerAxisAndButtonHasItsEngineName) {
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
    EXPECT_EQ(ZGSDLGamepads::EngineAxis(axis), axis) << axis;
  const std::pair<int, int> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, kPadSouth},
      {SDL_CONTROLLER_BUTTON_B, kPadEast},
      {SDL_CONTROLLER_BUTTON_X, kPadWest},
      {SDL_CONTROLLER_BUTTON_Y, kPadNorth},
      {SDL_CONTROLLER_BUTTON_START, kPadStart},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
  };
  for (const auto& [sdl, engine] : buttons) EXPECT_EQ(ZGSDLGamepads::EngineButton(sdl), engine);
  // Paddles and the touchpad of newer pads mean nothing to the game.
  EXPECT_EQ(ZGSDLGamepads::EngineButton(SDL_CONTROLLER_BUTTON_PADDLE1), -1);
  EXPECT_EQ(ZGSDLGamepads::EngineButton(SDL_CONTROLLER_BUTTON_TOUCHPAD), -1);
  EXPECT_EQ(ZGSDLGamepads::EngineButton(-1), -1);
  EXPECT_EQ(ZGSDLGamepads::EngineAxis(SDL_CONTROLLER_AXIS_MAX), -1);
}

TEST(SDLKeyRelease, OnlyKeysTheEngineHoldsReportTheirRelease) {
  EXPECT_EQ(ReleasedKeyCode(SDLK_LEFT), kKeyLeft);
  EXPECT_EQ(ReleasedKeyCode(SDLK_RIGHT), kKeyRight);
  EXPECT_EQ(ReleasedKeyCode(SDLK_SPACE), ' ');
  EXPECT_EQ(ReleasedKeyCode(SDLK_ESCAPE), kKeyEscape);
  EXPECT_EQ(ReleasedKeyCode(SDLK_F5), kKeyF1 + 4);
  EXPECT_EQ(ReleasedKeyCode(SDLK_a), -1) << "letters are typed text";
  EXPECT_EQ(ReleasedKeyCode(SDLK_CAPSLOCK), -1);
}

}  // namespace
