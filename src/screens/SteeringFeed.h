#pragma once
#include <cstdint>
#include <memory>

#include "gameplay/PaddleSteering.h"
#include "util/ZGGeometry.h"

class CVGameplay;
class ZGGame;
class ZGInputState;
struct CVSettings;

// What the keys or the gamepad ask of the play engine this frame.
struct CVSteeringOrders {
  ZGPoint pointer;      // where the engine's pointer goes (the paddle follows its x)
  bool launch = false;  // a launch press: the engine takes it as a click
  bool pause = false;   // the pad's Start: the scene takes it as the pause key
};

// Steers a game scene's play engine from the held keys and the gamepad instead of the
// mouse, when the "Steering" setting says so. Keys: Left and Right, Space launches. Gamepad:
// the left stick (with its dead zone) and the d-pad, A (south) launches and Start pauses;
// the keys work as well. A mouse click still launches in every mode.
class CVSteeringFeed {
 public:
  // `input` is the frame loop's input state (null: nothing to steer with, the mouse steers).
  CVSteeringFeed(CVSteeringMode mode, const ZGInputState* input);

  // Whether the keys or the pad steer (not the mouse).
  bool Active() const { return mode_ != CVSteeringMode::kMouse && input_ != nullptr; }
  // Starts from the engine's paddle, at rest; presses made before do not count.
  void Start(const CVGameplay& gameplay);
  // Presses made while the game did not look (a dialog was open) are let go.
  void Forget();
  // One frame of `elapsed` ms, just before the engine's step.
  CVSteeringOrders Steer(const CVGameplay& gameplay, float elapsed);

  const CVPaddleSteering& Steering() const { return steering_; }

 private:
  // Counts of presses seen last, to find the presses made since.
  struct Seen {
    uint32_t left = 0, right = 0, space = 0;
    uint32_t padLeft = 0, padRight = 0, padSouth = 0, padStart = 0;
  };
  Seen Now() const;

  CVSteeringMode mode_;
  const ZGInputState* input_;
  CVPaddleSteering steering_;
  Seen seen_;
};

// The feed a game scene steers with: null when the settings choose the mouse (or there is
// no game or settings record to read).
std::unique_ptr<CVSteeringFeed> MakeSteeringFeed(const ZGGame* game, const CVSettings* settings);
