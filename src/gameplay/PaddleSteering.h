#pragma once
#include <cstdint>

// How the player steers the paddle ("Steering" in the settings).
enum class CVSteeringMode : int32_t {
  kMouse = 0,    // the paddle follows the mouse
  kKeys = 1,     // Left and Right, Space launches
  kGamepad = 2,  // the left stick and the d-pad, A (south) launches; the keys work too
};
inline constexpr int32_t kSteeringModeCount = 3;

// One frame's steering input.
struct CVSteeringInput {
  bool left = false;   // a key or the d-pad holds left (or was tapped since the last frame)
  bool right = false;  // likewise right
  float stick = 0.0f;  // the stick's x, -1 (left) to 1 (right), before the dead zone
};

// How the keys and the stick move the paddle, in frame-buffer pixels and seconds.
struct CVSteeringTuning {
  // Keys and d-pad: a press starts at startSpeed and gathers speed while held, up to
  // maxSpeed; letting go stops the paddle at once, and so does turning round. A 50 ms tap
  // moves about 15 pixels, a held key crosses the field in about 0.75 s.
  float startSpeed = 240.0f;
  float acceleration = 3000.0f;
  float maxSpeed = 900.0f;
  // The stick sets the speed directly: the dead zone around rest gives 0, the rest of the
  // way rises with the square of the deflection to stickMaxSpeed at full tilt.
  float deadZone = 0.25f;
  float stickMaxSpeed = 900.0f;
};

// Turns held keys and the stick into the paddle's x position: the play engine takes that
// position as it takes the mouse's. The keys (or d-pad) win over the stick while held.
class CVPaddleSteering {
 public:
  explicit CVPaddleSteering(CVSteeringTuning tuning = {}) : tuning_(tuning) {}

  // Puts the paddle at `x`, at rest.
  void Reset(float x);
  // Moves by one frame of `milliseconds` (at most 50, as the play engine's step) inside
  // [low, high], the paddle's range; returns the new position. Where the paddle meets an
  // edge it stops there, so turning back starts at once.
  float Update(const CVSteeringInput& input, float milliseconds, float low, float high);
  // Keeps the position inside [low, high] and stops the paddle, without moving it: while
  // the paddle cannot move (paused, dying, bonus) or when its size changed.
  void Hold(float low, float high);

  float Position() const { return x_; }
  // Pixels a second, negative to the left.
  float Speed() const { return speed_; }
  const CVSteeringTuning& Tuning() const { return tuning_; }

  // The stick's deflection after the dead zone, -1 to 1: 0 inside it, then rising
  // linearly from 0 at its edge to 1 at full tilt.
  static float StickAfterDeadZone(float stick, float deadZone);

 private:
  CVSteeringTuning tuning_;
  float x_ = 320.0f;
  float speed_ = 0.0f;
};
