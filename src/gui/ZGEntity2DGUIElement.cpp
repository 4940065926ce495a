/*
 * Gives screen elements their common state and moves it on frame by frame. FadeIn, FadeOut and
 * StartPulse mostly just set speeds, in alpha units per unit of elapsed time; Think applies them,
 * and also counts how long the pointer rests before the tool tip shows. Changes of visibility,
 * disabling or alpha call the virtual Invalidate, which is empty in the base class, so a derived
 * class decides what to mark and can pass it to the screen through MarkDirty.
 */
#include "gui/ZGEntity2DGUIElement.h"

#include <algorithm>
#include <cmath>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DScene.h"

namespace {
// The hover time must exceed this: with frames of 16 the tip first shows on the 32nd, at 512.
constexpr float kToolTipDelayMs = 500.0f;
}

ZGEntity2DGUIElementType::ZGEntity2DGUIElementType(ZGDefinitionBlock* block,
                                                   ZGEntityRegistry& registry)
    : ZGEntityBaseType(&registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("tooltip")) block->GetString(toolTip);
  int32_t pos[2] = {toolTipPos.x, toolTipPos.y};
  if (block->FindKey("tooltippos") && block->GetInts(pos, 2)) toolTipPos = {pos[0], pos[1]};
  if (block->FindKey("tooltiprelative") && block->GetInt(value)) toolTipRelative = value != 0;
  if (block->FindKey("dither") && block->GetInt(value)) dither = value != 0;
}

ZGEntityBase* ZGEntity2DGUIElementType::CreateEntity() {
  return new ZGEntity2DGUIElement(this);
}

bool ZGEntity2DGUIElementType::BeginLoad(bool reload) {
  // Tested first, so that a type reached again through its own references stops here, and a reload
  // cannot unload what is just being built.
  if (IsLoading()) return false;
  if (reload) Unload();
  return !IsLoaded();
}

bool ZGEntity2DGUIElementType::BeginPictureLoad(bool reload) {
  if (IsLoading()) return false;
  if (reload) Unload();
  // Loaded or not, the load fetches the pictures that are still missing. (Types that make
  // entities of other types do not: a second round could close a circle of references
  // that the first load broke.)
  return true;
}

ZGEntity2DGUIElement::ZGEntity2DGUIElement(ZGEntityBaseType* type) : ZGEntityBase(type) {}

ZGEntity2DGUIElementType* ZGEntity2DGUIElement::ElementType() const {
  return dynamic_cast<ZGEntity2DGUIElementType*>(GetType());
}

ZGScreen2D* ZGEntity2DGUIElement::Screen() const {
  return Services().Screen();
}

void ZGEntity2DGUIElement::MarkDirty(int32_t x, int32_t y, int32_t width, int32_t height,
                                     bool clear) const {
  if (width <= 0 || height <= 0) return;
  // ZGRect takes left, right, top, bottom: x 10 with width 20 becomes 10 and 30.
  if (ZGScreen2D* screen = Screen()) screen->AddDirtyRect({x, x + width, y, y + height}, clear);
}

int ZGEntity2DGUIElement::SetUInt(uint32_t id, uint32_t value) {
  // Only the low byte counts: 300 is stored as 44.
  const auto byte = static_cast<uint8_t>(value);
  switch (id) {
    case kPropTintStrength:
      tint_.a = byte;
      return 1;
    case kPropTintRed:
      tint_.r = byte;
      return 1;
    case kPropTintBlue:
      tint_.b = byte;
      return 1;
    case kPropTintGreen:
      tint_.g = byte;
      return 1;
    default:
      return 0;
  }
}

int ZGEntity2DGUIElement::GetUInt(uint32_t id, uint32_t& value) {
  switch (id) {
    case kPropTintStrength:
      value = tint_.a;
      return 1;
    case kPropTintRed:
      value = tint_.r;
      return 1;
    case kPropTintBlue:
      value = tint_.b;
      return 1;
    case kPropTintGreen:
      value = tint_.g;
      return 1;
    default:
      return 0;
  }
}

// The text is kept in the type, so a change shows on every element of that type.
int ZGEntity2DGUIElement::SetString(uint32_t id, const std::string& value) {
  ZGEntity2DGUIElementType* type = ElementType();
  if (id != kPropToolTip || !type) return 0;
  type->toolTip = value;
  return 1;
}

int ZGEntity2DGUIElement::GetString(uint32_t id, std::string& value) {
  ZGEntity2DGUIElementType* type = ElementType();
  if (id != kPropToolTip || !type) return 0;
  value = type->toolTip;
  return 1;
}

int ZGEntity2DGUIElement::Think(float elapsed) {
  if (fadeSpeed_ != 0.0f) {
    // Whole alpha units move now; the fraction is kept for the next frame, so a slow fade
    // still arrives.
    const float exact = fadeSpeed_ * elapsed + fadeCarry_;
    // The cast cuts toward zero, which suits both directions. Fading in from 0 over 1000 gives a
    // speed of 0.255; a frame of 16 makes 4.08, so alpha rises by 4 and 0.08 is carried. Fading
    // out gives -4 and -0.08.
    const auto step = static_cast<int32_t>(exact);
    fadeCarry_ = exact - static_cast<float>(step);
    if (step > 0) {
      alpha_ += step;
      if (alpha_ > 255) {
        alpha_ = 255;
        fadeSpeed_ = 0.0f;
      }
    } else if (-step > alpha_) {
      alpha_ = 0;
      fadeSpeed_ = 0.0f;
    } else {
      // Also taken when the step is 0 or lands exactly on alpha 0. In the latter case the speed is
      // still set, and SetVisible(false) below ends the fade.
      alpha_ += step;
    }
    if (fadeSpeed_ == 0.0f) fadeCarry_ = 0.0f;
    // A slow fade-in from nothing may need several frames for its first whole step: the
    // element stays hidden meanwhile, without ending the fade.
    if (!(fadeSpeed_ > 0.0f && alpha_ == 0)) SetVisible(alpha_ != 0);
    Invalidate();
  }
  if (pulseSpeed_ != 0.0f) {
    pulseValue_ += pulseSpeed_ * elapsed;
    if (pulseValue_ >= pulseMax_) {
      // The sign is forced rather than flipped: a frame with no elapsed time at the limit would
      // otherwise turn the pulse back the wrong way.
      pulseSpeed_ = -std::fabs(pulseSpeed_);
      pulseValue_ = pulseMax_;
    } else if (pulseValue_ <= pulseMin_) {
      // A pulse started from value 0 also comes through here and jumps to the minimum, 160, on its
      // first step.
      pulseSpeed_ = std::fabs(pulseSpeed_);
      pulseValue_ = pulseMin_;
    }
    const int32_t alpha = static_cast<int32_t>(std::clamp(pulseValue_, 0.0f, 255.0f));
    // Steps below one alpha unit cause no redraw.
    if (alpha != alpha_) {
      alpha_ = alpha;
      Invalidate();
    }
  }
  ZGEntity2DGUIElementType* type = ElementType();
  const ZGPoint mouse = Services().MousePosition();
  if (visible_ && type && !type->toolTip.empty() && x_ < mouse.x && mouse.x < x_ + width_ &&
      y_ < mouse.y && mouse.y < y_ + height_) {
    hoverTime_ += elapsed;
    if (hoverTime_ > kToolTipDelayMs) {
      if (auto* scene = dynamic_cast<ZGEntity2DScene*>(Services().CurrentScene())) {
        // Relative tips follow the pointer: with the default offset, a mouse at 300, 200 puts the
        // tip at 312, 224.
        const ZGPoint at = type->toolTipRelative
                               ? ZGPoint{mouse.x + type->toolTipPos.x, mouse.y + type->toolTipPos.y}
                               : type->toolTipPos;
        scene->ShowToolTip(this, at.x, at.y, type->toolTip);
      }
    }
  } else {
    // Leaving, hiding or an empty text restarts the whole delay.
    hoverTime_ = 0.0f;
  }
  return ZGEntityBase::Think(elapsed);
}

void ZGEntity2DGUIElement::StartPulse(int32_t period) {
  if (period == 0) {
    pulseSpeed_ = 0.0f;
    pulseValue_ = 0.0f;
    SetAlpha(255);
    return;
  }
  // One period covers the way down and back up: limits 160 and 255 with period 1000 give 190 /
  // 1000 = 0.19.
  pulseSpeed_ = std::fabs(pulseMax_ - pulseMin_) * 2.0f / static_cast<float>(period);
}

void ZGEntity2DGUIElement::FadeIn(int32_t duration) {
  fadeCarry_ = 0.0f;
  if (duration <= 0) {  // at once, instead of a division by zero
    fadeSpeed_ = 0.0f;
    SetVisible(true);
    SetAlpha(255);
    return;
  }
  // Measured from the current alpha, so the duration holds wherever the fade starts: from 55 over
  // 400 the speed is 0.5. A hidden element is shown by Think, once alpha leaves 0.
  fadeSpeed_ = static_cast<float>(255 - alpha_) / static_cast<float>(duration);
  // An element that is already opaque has nothing to fade.
  if (fadeSpeed_ == 0.0f && !visible_) SetVisible(true);
}

void ZGEntity2DGUIElement::FadeOut(int32_t duration) {
  fadeCarry_ = 0.0f;
  if (duration <= 0) {
    fadeSpeed_ = 0.0f;
    SetVisible(false);
    return;
  }
  // At alpha 0 the speed comes out as zero and Think has nothing to fade.
  fadeSpeed_ = -static_cast<float>(alpha_) / static_cast<float>(duration);
}

void ZGEntity2DGUIElement::SetVisible(bool visible) {
  if (visible != visible_) {
    if (visible) SetDisabled(false);
    // Runs before visible_ changes, so an override of Invalidate still sees the old visibility.
    Invalidate();
  }
  visible_ = visible;
  // Hiding sets alpha to 0 and the former value is not remembered: an element at 128, hidden and
  // shown again, comes back at 255.
  if (visible_ && alpha_ == 0) alpha_ = 255;
  if (!visible_) {
    SetDisabled(true);
    alpha_ = 0;
    fadeSpeed_ = 0.0f;
  }
}

void ZGEntity2DGUIElement::SetDisabled(bool disabled) {
  if (disabled != disabled_) Invalidate();
  disabled_ = disabled;
}

void ZGEntity2DGUIElement::SetAlpha(int32_t alpha) {
  if (alpha != alpha_) Invalidate();
  // Stored without clamping; the range 0 to 255 is up to the caller.
  alpha_ = alpha;
}
