/*
 * Holds the current scene, routes posted events and keeps the window's pointer hold in step with
 * the game's state.
 */
#include "engine/ZGGame.h"

#include "engine/FrameLoop.h"
#include "gui/ZGEntity2DScene.h"

ZGGame::ZGGame() = default;

ZGGame::~ZGGame() = default;

ZGEntityBase* ZGGame::GetCurrentEntityScene() const {
  return scene_.get();
}

void ZGGame::SetScene(std::unique_ptr<ZGEntity2DScene> scene) {
  scene_ = std::move(scene);
}

void ZGGame::PostEvent(const ZGGameEvent& event) {
  (drainingQueue_ ? *drainingQueue_ : posted_).push_back(event);
}

void ZGGame::SetPointerHeld(bool held) {
  pointerHoldWanted_ = held;
  ApplyPointerHold();
}

void ZGGame::SetEventSource(ZGEventSource* source) {
  // The old source lets go first; clearing pointerHeld_ then makes ApplyPointerHold tell the new
  // source afresh if a hold is due.
  if (eventSource_ && pointerHeld_) eventSource_->HoldPointer(false, mouse_);
  pointerHeld_ = false;
  eventSource_ = source;
  ApplyPointerHold();
}

void ZGGame::ApplyPointerHold() {
  const bool held = pointerHoldWanted_ && !inactive_ && !quit_ && eventSource_ != nullptr;
  // Repeated calls with an unchanged outcome do not reach the source.
  if (held == pointerHeld_) return;
  pointerHeld_ = held;
  if (eventSource_) eventSource_->HoldPointer(held, mouse_);
}
