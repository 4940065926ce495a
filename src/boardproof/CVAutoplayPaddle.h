#pragma once
#include <cstdint>

class CVGameplay;

// The scripted paddle of autoplay: follows the lowest falling ball with a slowly varying
// offset, goes for capsules that help when no ball is close, and clicks every 20 frames to
// launch a held ball and to leave the bonus screen. It reads the state the last frame left
// and sets the mouse and the click of the next one.
void SteerAutoplayPaddle(CVGameplay& game, int64_t frame);

// What SteerAutoplayPaddle would do, without doing it: where the mouse goes (x; y is the
// middle of the field) and whether the next frame carries a click.
struct CVAutoplayAim {
  int32_t x = 0;
  bool click = false;
};
CVAutoplayAim AimAutoplayPaddle(CVGameplay& game, int64_t frame);
