/*
 * Adds a box size and two scroll speeds to the sprite type, and a running offset to each sprite.
 * Sprites of one type share the speeds but scroll independently.
 */
#pragma once
#include "gui/ZGEntity2DGUISprite.h"

// A picture scrolled around inside a box at a steady speed (pixels per second).
class ZGEntity2DGUIScrollingSpriteType : public ZGEntity2DGUISpriteType {
 public:
  ZGEntity2DGUIScrollingSpriteType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  float horizSpeed = 0.0f;
  float vertSpeed = 0.0f;
};

class ZGEntity2DGUIScrollingSprite : public ZGEntity2DGUISprite {
 public:
  using ZGEntity2DGUISprite::ZGEntity2DGUISprite;
  int Think(float elapsed) override;
  int Draw() override;
  void Invalidate() override;

  float GetScrollX() const { return sx_; }
  float GetScrollY() const { return sy_; }

 private:
  // Kept as fractions of a pixel, so slow speeds add up over many short steps.
  float sx_ = 0.0f;
  float sy_ = 0.0f;
};
