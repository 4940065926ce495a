#pragma once
#include <memory>
#include <string>

#include "gfx/ZGBitmap.h"
#include "gfx/ZGImage.h"
#include "gui/ZGEntity2DGUIElement.h"

struct ZGImageEntry;

// One picture from the image cache, with an optional alpha mask, offset and colour key.
class ZGEntity2DGUISpriteType : public ZGEntity2DGUIElementType {
 public:
  ZGEntity2DGUISpriteType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntity2DGUISpriteType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;

  ZGImageHandle Handle() const;
  int32_t ImageWidth() const;
  int32_t ImageHeight() const;
  const ZGBitmap* Mask() const { return mask_.get(); }
  bool HasImage() const { return image_ != nullptr; }

  std::string image;
  std::string fallbackImage;
  std::string alphaImage;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  bool transparent = false;

 private:
  ZGImageEntry* image_ = nullptr;
  std::unique_ptr<ZGBitmap> mask_;
};

class ZGEntity2DGUISprite : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntity2DGUISprite(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {}

  int SetInt(uint32_t id, int32_t value) override;
  int GetInt(uint32_t id, int32_t& value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int Draw() override;
  bool Click(ZGPoint point) override;
  bool IsOver(ZGPoint point) override;
  void Invalidate() override;

  bool IsFlipped() const { return flipped_; }

 protected:
  ZGEntity2DGUISpriteType* SpriteType() const;
  // Issues a draw; on failure reloads the type, asks for a redraw and tries once more.
  template <class DrawOp>
  void DrawWithRetry(DrawOp op) {
    if (op()) return;
    if (GetType()) GetType()->Load(true);
    Invalidate();
    op();
  }

 private:
  bool flipped_ = false;
};

// Replaces the image name of a picture type: the old picture is released, the new one
// loaded, and the definition's picture comes back when the new one does not load.
// `hasImage` tells whether the type has a picture after loading.
template <class Type, class HasImage>
void ReplaceTypeImage(Type& type, const std::string& name, HasImage hasImage) {
  if (name == type.image) return;
  type.Unload();
  type.image = name;
  type.Load(false);
  if (!hasImage()) {
    type.Unload();
    type.image = type.fallbackImage;
    type.Load(false);
  }
}
