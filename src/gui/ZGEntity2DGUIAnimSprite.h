/*
 * Declares an animated sprite in two halves: a type that holds the settings, image list and masks,
 * and an entity that holds the playing position. The entity reaches its type through AnimType for
 * every frame lookup, so a type must outlive the sprites that use it.
 */
#pragma once
#include <string>
#include <vector>

#include "gfx/ZGBitmap.h"
#include "gfx/ZGImage.h"
#include "gui/ZGEntity2DGUIElement.h"

struct ZGImageListEntry;

// A frame animation over an image list, with optional masks (one per frame, or one for all).
class ZGEntity2DGUIAnimSpriteType : public ZGEntity2DGUIElementType {
 public:
  ZGEntity2DGUIAnimSpriteType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntity2DGUIAnimSpriteType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;

  bool HasImage() const;
  int32_t FrameCount() const;
  ZGImageHandle FrameHandle(int32_t frame) const;
  int32_t FrameWidth(int32_t frame) const;
  int32_t FrameHeight(int32_t frame) const;
  // The masks are destroyed by Unload and by a reload, so don't keep pointers into this vector
  // across either.
  const std::vector<ZGBitmap>& Masks() const { return masks_; }

  std::string image;
  std::string fallbackImage;
  std::string alphaImage;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  bool transparent = false;
  // Frames per second; 0 holds the current frame and a negative rate plays backwards.
  float frameRate = 0.0f;
  int32_t animCycleTime = 0;

 private:
  // Opened through the resource cache and released to it, never deleted here; null while not
  // loaded.
  ZGImageListEntry* list_ = nullptr;
  std::vector<ZGBitmap> masks_;
};

class ZGEntity2DGUIAnimSprite : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntity2DGUIAnimSprite(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {}

  int SetInt(uint32_t id, int32_t value) override;
  int GetInt(uint32_t id, int32_t& value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int Think(float elapsed) override;
  int Draw() override;
  void Invalidate() override;

  int32_t GetFrame() const { return frame_; }

 private:
  ZGEntity2DGUIAnimSpriteType* AnimType() const;

  int32_t frame_ = 0;
  // Position in frames with its fraction, so that short time steps add up; frame_ is the whole
  // part shown.
  float framePosition_ = 0.0f;
  bool animating_ = true;
};
