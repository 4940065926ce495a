/*
 * Picks a paddle position from the live objects on the field, then passes it to the game as mouse
 * input. AimAutoplayPaddle does the choosing and SteerAutoplayPaddle applies it, once a frame with
 * a running frame number.
 */
#include "boardproof/CVAutoplayPaddle.h"

#include "gameplay/CVGameplay.h"

namespace {

bool Helps(int32_t powerUp) {
  switch (powerUp) {
    case kDeath:
    case kShrinkPaddle:
    case kMegaShrink:
    case kShrinkBall:
    case kSpeedUp:
      return false;
    default:
      return true;
  }
}

}  // namespace

void SteerAutoplayPaddle(CVGameplay& game, int64_t frame) {
  const CVAutoplayAim aim = AimAutoplayPaddle(game, frame);
  game.SetMouse(aim.x, 240);
  if (aim.click) game.Click();
}

CVAutoplayAim AimAutoplayPaddle(CVGameplay& game, int64_t frame) {
  const CVPlayObject* ball = nullptr;
  const CVPlayObject* capsule = nullptr;
  bool held = false;
  for (const CVPlayObject& o : game.Objects()) {
    if (o.dead) continue;
    if (o.kind == kObjBall) {
      if (o.IsHeld())
        held = true;
      else if (o.vy > 0 && (!ball || o.y > ball->y))
        ball = &o;
    } else if (o.kind == kObjCapsule && o.vy > 0 && Helps(o.param) &&
               (!capsule || o.y > capsule->y)) {
      capsule = &o;
    }
  }
  float target = game.PaddleX();
  const float hw = game.PaddleHalfWidth();
  if (ball) {
    // The offset holds for 150 frames, then moves on through five steps from -hw to +hw: frame 0
    // gives -hw, frame 450 gives +hw / 2.
    const float offset = static_cast<float>((frame / 150) % 5 - 2) * hw * 0.5f;
    target = ball->x + offset;
    // A capsule wins over the ball only while the ball is above y 300 and the capsule is the lower
    // of the two.
    if (capsule && ball->y < 300 && capsule->y > ball->y) target = capsule->x;
  } else if (capsule) {
    target = capsule->x;
  }
  CVAutoplayAim aim;
  aim.x = static_cast<int32_t>(target);
  aim.click = (held || game.IsBoardFinished()) && frame % 20 == 0;
  return aim;
}
