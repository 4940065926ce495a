/*
 * Fills a fixed box with a tiled picture whose starting offset moves with time, so the picture
 * seems to scroll through it. Think advances the offset by the type's speeds, in pixels per
 * second, and asks for a repaint; Draw passes the offset on in whole pixels. The box size and the
 * speeds come from the definition block, the picture from the sprite type underneath.
 */
#include "gui/ZGEntity2DGUIScrollingSprite.h"

#include <cmath>

#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGScreen2D.h"

namespace {
// The offset wrapped into 0 .. size (size excluded), whatever rounding does at the edge.
float WrapOffset(float value, int32_t size) {
  if (size <= 0) return 0.0f;
  const auto s = static_cast<float>(size);
  float v = std::fmod(value, s);
  if (v < 0.0f) v += s;
  // A tiny negative remainder plus 256 rounds to 256 itself, which lies outside the range. The
  // negated test also catches the NaN that fmod gives for an infinite value.
  if (!(v >= 0.0f && v < s)) v = 0.0f;
  return v;
}
}  // namespace

ZGEntity2DGUIScrollingSpriteType::ZGEntity2DGUIScrollingSpriteType(ZGDefinitionBlock* block,
                                                                   ZGEntityRegistry& registry)
    : ZGEntity2DGUISpriteType(block, registry) {
  if (!block) return;
  if (block->FindKey("BoxWidth")) block->GetInt(boxWidth);
  if (block->FindKey("BoxHeight")) block->GetInt(boxHeight);
  if (block->FindKey("HorizScrollSpeed")) block->GetFloats(&horizSpeed, 1);
  if (block->FindKey("VertScrollSpeed")) block->GetFloats(&vertSpeed, 1);
}

ZGEntityBase* ZGEntity2DGUIScrollingSpriteType::CreateEntity() {
  return new ZGEntity2DGUIScrollingSprite(this);
}

int ZGEntity2DGUIScrollingSprite::Think(float elapsed) {
  if (ZGEntity2DGUISprite::Think(elapsed) != 1) return 0;
  auto* type = dynamic_cast<ZGEntity2DGUIScrollingSpriteType*>(GetType());
  // Without a picture there is no size to wrap at, so the offset rests until one is loaded.
  if (!type || !type->HasImage()) return 1;
  const float oldX = std::floor(sx_), oldY = std::floor(sy_);
  sx_ = WrapOffset(sx_ + type->horizSpeed * elapsed * 0.001f, type->ImageWidth());
  sy_ = WrapOffset(sy_ + type->vertSpeed * elapsed * 0.001f, type->ImageHeight());
  // At 10 pixels per second a 16 ms step moves 0.16 pixel; a step that stays within the same whole
  // pixel needs no repaint.
  if (std::floor(sx_) != oldX || std::floor(sy_) != oldY) Invalidate();
  return 1;
}

int ZGEntity2DGUIScrollingSprite::Draw() {
  auto* type = dynamic_cast<ZGEntity2DGUIScrollingSpriteType*>(GetType());
  ZGScreen2D* screen = Screen();
  if (!type || !screen) return 0;
  if (!type->HasImage()) type->EnsureLoaded();
  if (!type->HasImage()) return 0;
  if (!visible_) return 1;
  const int32_t x = x_ + type->xOffset, y = y_ + type->yOffset;
  DrawWithRetry([&] {
    return screen->TileImageOffset(type->Handle(), static_cast<int32_t>(sx_),
                                   static_cast<int32_t>(sy_), x, y, type->boxWidth, type->boxHeight,
                                   type->transparent);
  });
  return 1;
}

void ZGEntity2DGUIScrollingSprite::Invalidate() {
  auto* type = dynamic_cast<ZGEntity2DGUIScrollingSpriteType*>(GetType());
  if (!type) return;
  MarkDirty(x_ + type->xOffset, y_ + type->yOffset, type->boxWidth, type->boxHeight,
            type->transparent);
}
