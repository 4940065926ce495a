/*
 * Turns each frame's keys or stick into a new paddle position, kept inside the range the caller
 * passes. Under the keys, the speed left by one frame is where the next one starts; Reset and Hold
 * clear it, so motion after them begins from rest.
 */
#include "gameplay/PaddleSteering.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxStepMs = 50.0f;

}  // namespace

void CVPaddleSteering::Reset(float x) {
  x_ = x;
  speed_ = 0.0f;
}

float CVPaddleSteering::StickAfterDeadZone(float stick, float deadZone) {
  if (!std::isfinite(stick)) return 0.0f;
  stick = std::clamp(stick, -1.0f, 1.0f);
  // The cap at 0.99 keeps the divisor below from reaching zero.
  deadZone = std::clamp(deadZone, 0.0f, 0.99f);
  const float magnitude = std::fabs(stick);
  if (magnitude <= deadZone) return 0.0f;
  // With a dead zone of 0.25, a deflection of 0.625 gives 0.375 / 0.75 = 0.5.
  const float beyond = (magnitude - deadZone) / (1.0f - deadZone);
  return stick < 0.0f ? -beyond : beyond;
}

void CVPaddleSteering::Hold(float low, float high) {
  x_ = std::clamp(x_, low, std::max(low, high));
  speed_ = 0.0f;
}

float CVPaddleSteering::Update(const CVSteeringInput& input, float milliseconds, float low,
                               float high) {
  high = std::max(low, high);
  const float seconds = std::clamp(milliseconds, 0.0f, kMaxStepMs) / 1000.0f;
  // Left and right held together cancel to 0, which hands control to the stick.
  const int direction = (input.right ? 1 : 0) - (input.left ? 1 : 0);
  if (direction != 0) {
    // A fresh press, or a turn, starts again from the start speed.
    const float along = speed_ * static_cast<float>(direction);
    const float start = along > 0.0f ? along : tuning_.startSpeed;
    const float reached = std::min(tuning_.maxSpeed, start + tuning_.acceleration * seconds);
    // Move by the mean speed of the frame, so the distance does not depend on frame length.
    x_ += static_cast<float>(direction) * (start + reached) * 0.5f * seconds;
    speed_ = static_cast<float>(direction) * reached;
  } else {
    const float tilt = StickAfterDeadZone(input.stick, tuning_.deadZone);
    // Multiplying by the magnitude squares the tilt but keeps its sign: -0.5 gives -0.25 of
    // stickMaxSpeed.
    speed_ = tilt * std::fabs(tilt) * tuning_.stickMaxSpeed;
    x_ += speed_ * seconds;
  }
  if (x_ <= low || x_ >= high) {
    x_ = std::clamp(x_, low, high);
    speed_ = 0.0f;
  }
  return x_;
}
