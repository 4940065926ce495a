/*
 * Shows one picture from the image cache at the element's position plus the type's offset. The
 * type holds the cache entry and the optional mask, loads both on demand and gives the entry back
 * in Unload, while a sprite keeps only its own state, such as flipping. Since the image name lives
 * in the type, a new name given to one sprite changes the picture of the others made from that
 * type.
 */
#include "gui/ZGEntity2DGUISprite.h"

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGResourceCache.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGAlphaMask.h"

ZGEntity2DGUISpriteType::ZGEntity2DGUISpriteType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("image")) block->GetString(image);
  // Kept apart from image, which SetString may change, so that ReplaceTypeImage can return to the
  // definition's picture.
  fallbackImage = image;
  if (block->FindKey("alphaimage")) block->GetString(alphaImage);
  if (block->FindKey("xoffset")) block->GetInt(xOffset);
  if (block->FindKey("yoffset")) block->GetInt(yOffset);
  if (block->FindKey("transparent") && block->GetInt(value)) transparent = value != 0;
}

ZGEntity2DGUISpriteType::~ZGEntity2DGUISpriteType() {
  // The qualified call names this class's own Unload, since a virtual call in a destructor does
  // not reach derived classes.
  ZGEntity2DGUISpriteType::Unload();
}

ZGEntityBase* ZGEntity2DGUISpriteType::CreateEntity() {
  return new ZGEntity2DGUISprite(this);
}

int ZGEntity2DGUISpriteType::Load(bool reload) {
  if (!BeginPictureLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  ZGResourceCache* cache = Services().Cache();
  // Only what is absent is fetched, so an entry already held is not opened twice and needs just
  // one release.
  if (!image_ && cache && !image.empty()) image_ = cache->OpenImage(image, ImageFlags());
  if (!mask_ && !alphaImage.empty()) {
    auto mask = std::make_unique<ZGBitmap>();
    // A mask that does not match its picture would be read outside its rows: dropped.
    if (LoadAlphaMask(Services().Files(), alphaImage, *mask) &&
        (!image_ || MaskFits(*mask, image_->width, image_->height)))
      mask_ = std::move(mask);
  }
  // Set even when the picture did not open; whether there is one to draw is asked through
  // HasImage.
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUISpriteType::Unload() {
  if (image_) {
    // The entry belongs to the cache, so it is given back and not deleted. Clearing the pointer
    // keeps a second Unload from releasing it again.
    if (ZGResourceCache* cache = Services().Cache()) cache->ReleaseImage(image_);
    image_ = nullptr;
  }
  mask_.reset();
  SetLoadedFlag(false);
}

ZGImageHandle ZGEntity2DGUISpriteType::Handle() const {
  return image_ ? image_->handle : kNoImage;
}
int32_t ZGEntity2DGUISpriteType::ImageWidth() const {
  return image_ ? image_->width : 0;
}
int32_t ZGEntity2DGUISpriteType::ImageHeight() const {
  return image_ ? image_->height : 0;
}

ZGEntity2DGUISpriteType* ZGEntity2DGUISprite::SpriteType() const {
  return dynamic_cast<ZGEntity2DGUISpriteType*>(GetType());
}

int ZGEntity2DGUISprite::SetInt(uint32_t id, int32_t value) {
  ZGEntity2DGUISpriteType* type = SpriteType();
  if (id == kPropRedraw) {
    if (type && type->HasImage()) Invalidate();
    return 1;
  }
  if (id == kPropFlipped) {
    flipped_ = value != 0;
    return 1;
  }
  return ZGEntity2DGUIElement::SetInt(id, value);
}

int ZGEntity2DGUISprite::GetInt(uint32_t id, int32_t& value) {
  ZGEntity2DGUISpriteType* type = SpriteType();
  if ((id == kPropImageWidth || id == kPropImageHeight) && type) {
    // Asking for the size can load the picture. If there is none afterwards, the call returns 0
    // and leaves value alone.
    type->EnsureLoaded();
    if (!type->HasImage()) return 0;
    value = id == kPropImageWidth ? type->ImageWidth() : type->ImageHeight();
    return 1;
  }
  if (id == kPropFlipped) {
    value = flipped_ ? 1 : 0;
    return 1;
  }
  return ZGEntity2DGUIElement::GetInt(id, value);
}

int ZGEntity2DGUISprite::SetString(uint32_t id, const std::string& value) {
  ZGEntity2DGUISpriteType* type = SpriteType();
  if (id == kPropImageName && type) {
    if (value == type->image) return 1;
    ReplaceTypeImage(*type, value, [type] { return type->HasImage(); });
    Invalidate();
    return 1;
  }
  return ZGEntity2DGUIElement::SetString(id, value);
}

int ZGEntity2DGUISprite::Draw() {
  ZGEntity2DGUISpriteType* type = SpriteType();
  ZGScreen2D* screen = Screen();
  if (!type || !screen) return 0;
  if (!type->HasImage()) type->EnsureLoaded();
  if (!type->HasImage()) return 0;
  // Set before the visibility test, so a hidden sprite gets its size too; IsOver measures with
  // these fields.
  width_ = type->ImageWidth();
  height_ = type->ImageHeight();
  if (!visible_) return 1;
  const int32_t x = x_ + type->xOffset, y = y_ + type->yOffset;
  const bool key = type->transparent;
  // Flipping is tested first, then opacity, and the mask is used only at full opacity without
  // flipping. Each lambda reads the handle anew because DrawWithRetry may reload the type between
  // its two tries.
  if (flipped_) {
    DrawWithRetry(
        [&] { return screen->BlitImageFlipped(type->Handle(), x, y, 0, 0, -1, -1, key); });
  } else if (alpha_ >= 255) {
    if (type->Mask())
      DrawWithRetry([&] {
        return screen->BlitImageMasked(type->Handle(), x, y, 0, 0, -1, -1, type->Mask());
      });
    else
      DrawWithRetry([&] { return screen->BlitImage(type->Handle(), x, y, 0, 0, -1, -1, key); });
  } else {
    DrawWithRetry(
        [&] { return screen->BlitImageAlpha(type->Handle(), x, y, 0, 0, -1, -1, alpha_, key); });
  }
  return 1;
}

bool ZGEntity2DGUISprite::IsOver(ZGPoint p) {
  ZGEntity2DGUISpriteType* type = SpriteType();
  if (!type) return false;
  // The type's offset moves the hit area just as it moves the picture in Draw.
  const int32_t left = x_ + type->xOffset, top = y_ + type->yOffset;
  return p.x >= left && p.x <= left + width_ && p.y >= top && p.y <= top + height_;
}

bool ZGEntity2DGUISprite::Click(ZGPoint p) {
  return IsOver(p);
}

void ZGEntity2DGUISprite::Invalidate() {
  ZGEntity2DGUISpriteType* type = SpriteType();
  if (!type) return;
  MarkDirty(x_ + type->xOffset, y_ + type->yOffset, type->ImageWidth(), type->ImageHeight(),
            type->transparent);
}
