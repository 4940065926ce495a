/*
 * Runs a movable dialog window: it is built with its frame from a definition, follows the mouse
 * while dragged, counts down and asks its scene to close it. The type creates the box, and the
 * box's constructor creates the frame, which then receives the box's position, size, thinking,
 * drawing and clicks. A press on the title bar comes back from the frame as StartDrag, and Think
 * moves the box until MouseUp. Close stores the result and calls the owner's CloseDialog, so
 * without a prior Attach the result is stored and nothing closes.
 */
#include "gui/ZGEntityDialogBox.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntityDialogFrame.h"

// A missing key leaves the member's default, so an empty block gives an untitled 64 by 64 box
// without a countdown.
ZGEntityDialogBoxType::ZGEntityDialogBoxType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  if (block->FindKey("FrameEnt")) ReadEntityRef(*block, registry, frameRef);
  if (block->FindKey("Width")) block->GetInt(width);
  if (block->FindKey("Height")) block->GetInt(height);
  if (block->FindKey("Title")) block->GetString(title);
  if (block->FindKey("TimeOut")) block->GetFloats(&timeOut, 1);
}

ZGEntityBase* ZGEntityDialogBoxType::CreateEntity() {
  return new ZGEntityDialogBox(this);
}

// The frame is made before SetSize so that the size reaches it too.
ZGEntityDialogBox::ZGEntityDialogBox(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  ZGEntityDialogBoxType* t = DialogType();
  if (!t) return;
  if (ZGEntityRegistry* registry = t->GetRegistry()) {
    frame_ = registry->Create<ZGEntityDialogFrame>(t->frameRef, kKindDialogFrame);
    if (frame_) {
      frame_->SetOwner(this);
      frame_->SetTitle(t->title);
    }
  }
  SetTimeOut(t->timeOut);
  SetSize(t->width, t->height);
}

ZGEntityDialogBox::~ZGEntityDialogBox() = default;

ZGEntityDialogBoxType* ZGEntityDialogBox::DialogType() const {
  return dynamic_cast<ZGEntityDialogBoxType*>(GetType());
}

// Zero or less means no countdown. The -1 equals no real second count, so the next Think is sure
// to write the title.
void ZGEntityDialogBox::SetTimeOut(float ms) {
  timed_ = ms > 0.0f;
  remaining_ = ms;
  shownSeconds_ = -1;
}

std::string ZGEntityDialogBox::GetTitle() const {
  return frame_ ? frame_->GetTitle() : std::string();
}

ZGPoint ZGEntityDialogBox::ClientOffset() const {
  return frame_ ? frame_->GetClientOffset() : ZGPoint{0, 0};
}

void ZGEntityDialogBox::Attach(ZGEntity2DScene* owner, int32_t id, ZGDialogCloseCallback callback,
                               ZGEntity2DScene* context) {
  owner_ = owner;
  id_ = id;
  callback_ = std::move(callback);
  context_ = context;
}

// The callback decides if there is one, else the context scene, else the owner; with none of them
// the box may close.
bool ZGEntityDialogBox::RunCloseCallback() {
  // A callback that closes its own box again (directly or by closing every dialog) is not
  // asked a second time: the answer of the running call decides.
  if (inCallback_) return false;
  inCallback_ = true;
  bool agreed = true;
  if (callback_) {
    ZGDialogCloseCallback callback = callback_;  // the box may be given a new one meanwhile
    agreed = callback(*this);
  } else if (ZGEntity2DScene* decider = context_ ? context_ : owner_) {
    agreed = decider->OnDialogClosed(*this);
  }
  inCallback_ = false;
  return agreed;
}

void ZGEntityDialogBox::Close(int32_t result) {
  result_ = result;
  if (owner_) owner_->CloseDialog(this);
}

// Puts back the definition's title, whatever title the frame was given since. An untimed box keeps
// the title it has.
void ZGEntityDialogBox::StopCountdown() {
  if (!timed_) return;
  timed_ = false;
  ZGEntityDialogBoxType* type = DialogType();
  if (frame_ && type) frame_->SetTitle(type->title);
}

int ZGEntityDialogBox::Think(float elapsed) {
  if (dragging_) {
    const ZGPoint mouse = Services().MousePosition();
    if (x_ != mouse.x - grab_.x || y_ != mouse.y - grab_.y) {
      Invalidate();
      // Keeps the box on the 640 by 480 screen: 200 wide, grabbed at 20 with the mouse at 600, it
      // would go to 580 but stops at 440.
      const int32_t x = std::min(std::max(mouse.x - grab_.x, 0), 640 - width_);
      const int32_t y = std::min(std::max(mouse.y - grab_.y, 0), 480 - height_);
      SetPosition({x, y});
      Invalidate();
    }
  }
  if (timed_) {
    remaining_ -= elapsed;
    // After a refusal the count stays at or below zero and the next Think asks again, unless the
    // countdown was stopped. The code below still uses a box that did close, so the owner must not
    // delete it during this call.
    if (remaining_ <= 0.0f) Close(kDialogTimedOut);
    // The title is built here, never formatted from the definition's text.
    const auto seconds = static_cast<int32_t>(std::max(0.0f, remaining_) / 1000.0f);
    ZGEntityDialogBoxType* type = DialogType();
    // Close may have run a callback that stopped the countdown, hence the second test of timed_.
    // Seconds are cut off, so 2999 ms shows as 2, and the title is set just when that number
    // changes.
    if (timed_ && frame_ && type && seconds != shownSeconds_) {
      frame_->SetTitle(type->title + " (" + std::to_string(seconds) + ")");
      shownSeconds_ = seconds;
    }
  }
  if (frame_) frame_->Think(elapsed);
  return ZGEntity2DGUIElement::Think(elapsed);
}

int ZGEntityDialogBox::Draw() {
  if (frame_) frame_->Draw();
  return 1;
}

// An open dialog that moves or changes its size is drawn again where it was and where it
// is: what it leaves uncovered would otherwise keep its picture.
void ZGEntityDialogBox::SetPosition(ZGPoint point) {
  const bool moved = owner_ && (point.x != x_ || point.y != y_);
  if (moved) Invalidate();
  ZGEntity2DGUIElement::SetPosition(point);
  if (frame_) frame_->SetPosition(point);
  if (moved) Invalidate();
}

void ZGEntityDialogBox::SetSize(int32_t width, int32_t height) {
  const bool resized = owner_ && (width != width_ || height != height_);
  if (resized) Invalidate();
  ZGEntity2DGUIElement::SetSize(width, height);
  if (frame_) frame_->SetSize(width, height);
  if (resized) Invalidate();
}

void ZGEntityDialogBox::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  const bool changed = owner_ && (x != x_ || y != y_ || width != width_ || height != height_);
  if (changed) Invalidate();
  ZGEntity2DGUIElement::SetRect(x, y, width, height);
  if (frame_) frame_->SetRect(x, y, width, height);
  if (changed) Invalidate();
}

void ZGEntityDialogBox::Invalidate() {
  // ZGRect lists left, right, top, bottom. The extra 1 reaches past the far edges: 200 by 80 marks
  // 201 by 81.
  ZGRect area{x_, x_ + width_ + 1, y_, y_ + height_ + 1};
  // The frame may have been given a size of its own: all it draws is covered.
  if (frame_) {
    ZGRect drawn;
    frame_->GetRect(drawn);
    area = BoundingRect(area, {drawn.left, drawn.right + 1, drawn.top, drawn.bottom + 1});
  }
  MarkDirty(area.left, area.top, area.Width(), area.Height());
}

// The release that ends a drag is not passed to the frame.
int ZGEntityDialogBox::MouseUp(ZGPoint point, int32_t button) {
  StopCountdown();
  if (dragging_) {
    dragging_ = false;
    return 1;
  }
  if (frame_) frame_->MouseUp(point, button);
  return ContainsStrictly(point) ? 1 : 0;
}

// The frame's answer is dropped: a press strictly inside the box is taken even where the frame has
// no use for it.
int ZGEntityDialogBox::MouseDown(ZGPoint point, int32_t button) {
  if (frame_) frame_->MouseDown(point, button);
  return ContainsStrictly(point) ? 1 : 0;
}

// A key stops the countdown but is itself left unclaimed.
int ZGEntityDialogBox::KeyPress(int32_t) {
  StopCountdown();
  return 0;
}
