#include "screens/SteeringFeed.h"

#include <algorithm>
#include <cmath>

#include "engine/InputState.h"
#include "engine/ZGGame.h"
#include "gameplay/CVGameplay.h"
#include "settings/CVSettings.h"

namespace {

// The paddle's range as the engine clamps the pointer: its half width and 18 pixels from
// either wall.
void PaddleRange(const CVGameplay& g, float& low, float& high) {
  const int32_t margin = static_cast<int32_t>(g.PaddleHalfWidth() + 18.0f);
  low = static_cast<float>(margin);
  high = static_cast<float>(std::max(margin, CVGameplay::kScreenW - margin));
}

// The y the engine keeps its pointer at while playing.
constexpr int32_t kPointerRestY = 240;

}  // namespace

CVSteeringFeed::CVSteeringFeed(CVSteeringMode mode, const ZGInputState* input)
    : mode_(mode), input_(input) {}

CVSteeringFeed::Seen CVSteeringFeed::Now() const {
  Seen now;
  if (!input_) return now;
  now.left = input_->KeyPresses(kKeyLeft);
  now.right = input_->KeyPresses(kKeyRight);
  now.space = input_->KeyPresses(' ');
  const ZGPadState& pad = input_->Pad();
  now.padLeft = pad.presses[kPadDpadLeft];
  now.padRight = pad.presses[kPadDpadRight];
  now.padSouth = pad.presses[kPadSouth];
  now.padStart = pad.presses[kPadStart];
  return now;
}

void CVSteeringFeed::Start(const CVGameplay& gameplay) {
  steering_.Reset(gameplay.PaddleX());
  seen_ = Now();
}

void CVSteeringFeed::Forget() {
  seen_ = Now();
}

CVSteeringOrders CVSteeringFeed::Steer(const CVGameplay& gameplay, float elapsed) {
  CVSteeringOrders orders;
  if (!input_) {  // nothing to steer with: the paddle stays
    orders.pointer = {static_cast<int32_t>(std::lround(gameplay.PaddleX())), kPointerRestY};
    return orders;
  }
  const Seen now = Now();
  CVSteeringInput in;
  const bool pad = mode_ == CVSteeringMode::kGamepad;
  // A key let go again before this frame still moves the paddle for one frame.
  in.left = input_->IsKeyHeld(kKeyLeft) || now.left != seen_.left;
  in.right = input_->IsKeyHeld(kKeyRight) || now.right != seen_.right;
  orders.launch = now.space != seen_.space;
  if (pad) {
    const ZGPadState& state = input_->Pad();
    in.left = in.left || state.IsHeld(kPadDpadLeft) || now.padLeft != seen_.padLeft;
    in.right = in.right || state.IsHeld(kPadDpadRight) || now.padRight != seen_.padRight;
    in.stick = static_cast<float>(state.axes[kPadAxisLeftX]) / 32767.0f;
    orders.launch = orders.launch || now.padSouth != seen_.padSouth;
    orders.pause = now.padStart != seen_.padStart;
  }
  seen_ = now;

  float low = 0.0f;
  float high = 0.0f;
  PaddleRange(gameplay, low, high);
  // The engine holds the paddle still while paused, dying or showing the bonus.
  if (gameplay.IsPaused() || gameplay.IsDying() || gameplay.IsBoardFinished())
    steering_.Hold(low, high);
  else
    steering_.Update(in, elapsed, low, high);
  orders.pointer = {static_cast<int32_t>(std::lround(steering_.Position())), kPointerRestY};
  return orders;
}

std::unique_ptr<CVSteeringFeed> MakeSteeringFeed(const ZGGame* game, const CVSettings* settings) {
  if (!game || !settings) return nullptr;
  const auto mode = static_cast<CVSteeringMode>(std::clamp(settings->steering, 0, 2));
  if (mode == CVSteeringMode::kMouse) return nullptr;
  return std::make_unique<CVSteeringFeed>(mode, &game->Input());
}
