/*
 * Plays an image list as an animated GUI element. The type reads its settings from a definition
 * block, holds one cache reference to the list together with the alpha masks, and answers frame
 * queries with 0 or kNoImage outside the range. Each element keeps its own frame and position:
 * Think advances the position and derives the frame from it, Draw loads the pictures if needed and
 * blits that frame, and Invalidate marks its rectangle dirty. List and masks belong to the type,
 * so an image replaced through one element also changes for others sharing that type.
 */
#include "gui/ZGEntity2DGUIAnimSprite.h"

#include <algorithm>
#include <cmath>

#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGResourceCache.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGAlphaMask.h"
#include "gui/ZGEntity2DGUISprite.h"
#include "util/NoCase.h"

ZGEntity2DGUIAnimSpriteType::ZGEntity2DGUIAnimSpriteType(ZGDefinitionBlock* block,
                                                         ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("image")) block->GetString(image);
  fallbackImage = image;
  if (block->FindKey("xoffset")) block->GetInt(xOffset);
  if (block->FindKey("yoffset")) block->GetInt(yOffset);
  if (block->FindKey("transparent") && block->GetInt(value)) transparent = value != 0;
  if (block->FindKey("alphaimage")) block->GetString(alphaImage);
  if (block->FindKey("FrameRate")) block->GetFloats(&frameRate, 1);
  if (block->FindKey("AnimCycleTime")) block->GetInt(animCycleTime);
}

ZGEntity2DGUIAnimSpriteType::~ZGEntity2DGUIAnimSpriteType() {
  ZGEntity2DGUIAnimSpriteType::Unload();
}

ZGEntityBase* ZGEntity2DGUIAnimSpriteType::CreateEntity() {
  return new ZGEntity2DGUIAnimSprite(this);
}

int ZGEntity2DGUIAnimSpriteType::Load(bool reload) {
  if (!BeginPictureLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  ZGResourceCache* cache = Services().Cache();
  // Opened only when no list is held: each open adds a reference, and Unload gives back just one.
  if (!list_ && cache && !image.empty()) list_ = cache->OpenImageList(image, ImageFlags());
  if (masks_.empty() && !alphaImage.empty()) {
    if (EndsWithNoCase(alphaImage, ".img")) {
      LoadAlphaMaskList(Services().Files(), alphaImage, masks_);
    } else {
      ZGBitmap mask;
      // A single mask becomes a one-entry list, which Draw applies to whatever frame is current.
      if (LoadAlphaMask(Services().Files(), alphaImage, mask)) masks_.push_back(std::move(mask));
    }
  }
  // Set even when nothing could be opened; HasImage tells whether there is a picture to draw.
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUIAnimSpriteType::Unload() {
  if (list_) {
    if (ZGResourceCache* cache = Services().Cache()) cache->ReleaseImageList(list_);
    list_ = nullptr;
  }
  masks_.clear();
  SetLoadedFlag(false);
}

bool ZGEntity2DGUIAnimSpriteType::HasImage() const {
  return list_ && list_->count > 0;
}
int32_t ZGEntity2DGUIAnimSpriteType::FrameCount() const {
  // The smaller of the two sizes, so an index below it is valid in handles.
  return list_ ? std::min<int32_t>(list_->count, static_cast<int32_t>(list_->handles.size())) : 0;
}
ZGImageHandle ZGEntity2DGUIAnimSpriteType::FrameHandle(int32_t f) const {
  return f >= 0 && f < FrameCount() ? list_->handles[f] : kNoImage;
}
int32_t ZGEntity2DGUIAnimSpriteType::FrameWidth(int32_t f) const {
  return f >= 0 && f < FrameCount() && size_t(f) < list_->widths.size() ? list_->widths[f] : 0;
}
int32_t ZGEntity2DGUIAnimSpriteType::FrameHeight(int32_t f) const {
  return f >= 0 && f < FrameCount() && size_t(f) < list_->heights.size() ? list_->heights[f] : 0;
}

ZGEntity2DGUIAnimSpriteType* ZGEntity2DGUIAnimSprite::AnimType() const {
  return dynamic_cast<ZGEntity2DGUIAnimSpriteType*>(GetType());
}

int ZGEntity2DGUIAnimSprite::SetInt(uint32_t id, int32_t value) {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  if (id == kPropFrame && type) {
    type->EnsureLoaded();
    // Needs the list loaded for its count. With 8 frames a value of 12 becomes 7; with none, 0.
    const int32_t last = std::max(0, type->FrameCount() - 1);
    frame_ = std::clamp(value, 0, last);
    // Lets Think go on from the chosen frame instead of the old position.
    framePosition_ = static_cast<float>(frame_);
    Invalidate();
    return 1;
  }
  if (id == kPropAnimating) {
    animating_ = value != 0;
    return 1;
  }
  return ZGEntity2DGUIElement::SetInt(id, value);
}

int ZGEntity2DGUIAnimSprite::GetInt(uint32_t id, int32_t& value) {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  if ((id == kPropImageWidth || id == kPropImageHeight) && type) {
    type->EnsureLoaded();
    if (!type->HasImage()) return 0;
    value = id == kPropImageWidth ? type->FrameWidth(frame_) : type->FrameHeight(frame_);
    return 1;
  }
  if (id == kPropFrame) {
    value = frame_;
    return 1;
  }
  return ZGEntity2DGUIElement::GetInt(id, value);
}

int ZGEntity2DGUIAnimSprite::SetString(uint32_t id, const std::string& value) {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  if (id == kPropImageName && type) {
    if (value == type->image) return 1;
    ReplaceTypeImage(*type, value, [type] { return type->HasImage(); });
    // The new list may have fewer frames than the old one.
    frame_ = std::clamp(frame_, 0, std::max(0, type->FrameCount() - 1));
    Invalidate();
    return 1;
  }
  return ZGEntity2DGUIElement::SetString(id, value);
}

int ZGEntity2DGUIAnimSprite::Think(float elapsed) {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  if (type && animating_ && !disabled_ && visible_ && type->FrameCount() > 0) {
    const auto count = static_cast<float>(type->FrameCount());
    // With elapsed 50 and a frameRate of 15 the position moves by 0.05 * 15 = 0.75 frame.
    framePosition_ += elapsed / 1000.0f * type->frameRate;
    framePosition_ = std::fmod(framePosition_, count);
    // A negative rate runs backwards: with 8 frames, -0.5 becomes 7.5.
    if (framePosition_ < 0.0f) framePosition_ += count;
    // Catches NaN, which fails both comparisons, and a tiny negative value whose sum rounds up to
    // count.
    if (!(framePosition_ >= 0.0f && framePosition_ < count)) framePosition_ = 0.0f;
    // A boundary missed only by rounding counts as reached.
    int32_t frame = static_cast<int32_t>(framePosition_ + 1.0e-3f);
    // The added 1.0e-3 can lift 7.9995 past the last of 8 frames.
    if (frame >= type->FrameCount()) frame = 0;
    if (frame != frame_) {
      // Marked before and after the change, because frames can differ in size and both areas need
      // redrawing.
      Invalidate();
      frame_ = frame;
      Invalidate();
    }
  }
  return ZGEntity2DGUIElement::Think(elapsed);
}

int ZGEntity2DGUIAnimSprite::Draw() {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  ZGScreen2D* screen = Screen();
  if (!type || !screen) return 0;
  if (!type->HasImage()) type->EnsureLoaded();
  if (!type->HasImage()) return 0;
  frame_ = std::clamp(frame_, 0, type->FrameCount() - 1);
  // The element takes the current frame's size, even while hidden.
  width_ = type->FrameWidth(frame_);
  height_ = type->FrameHeight(frame_);
  if (!visible_) return 1;
  const int32_t x = x_ + type->xOffset, y = y_ + type->yOffset;
  // A blit fails when the screen no longer knows the handle, so the type is loaded again and the
  // blit tried once more. The second result is ignored.
  auto retry = [&](auto op) {
    if (op()) return;
    type->Load(true);
    Invalidate();
    op();
  };
  if (alpha_ >= 255) {
    const auto& masks = type->Masks();
    // With 3 masks, frames 2 and above share mask 2.
    const ZGBitmap* mask =
        masks.empty() ? nullptr : &masks[std::min<size_t>(frame_, masks.size() - 1)];
    if (mask && MaskFits(*mask, width_, height_))
      retry([&] {
        // Looked up again on each try, since the reload in between may have rebuilt the masks and
        // left the pointer above dangling.
        const auto& m = type->Masks();
        if (m.empty())
          return screen->BlitImage(type->FrameHandle(frame_), x, y, 0, 0, -1, -1, true);
        return screen->BlitImageMasked(type->FrameHandle(frame_), x, y, 0, 0, -1, -1,
                                       &m[std::min<size_t>(frame_, m.size() - 1)]);
      });
    else
      retry([&] {
        return screen->BlitImage(type->FrameHandle(frame_), x, y, 0, 0, -1, -1, type->transparent);
      });
  } else {
    // Below full opacity the masks are not used, and the colour key applies whatever transparent
    // says.
    retry([&] {
      return screen->BlitImageAlpha(type->FrameHandle(frame_), x, y, 0, 0, -1, -1, alpha_, true);
    });
  }
  return 1;
}

void ZGEntity2DGUIAnimSprite::Invalidate() {
  ZGEntity2DGUIAnimSpriteType* type = AnimType();
  if (!type) return;
  // Same offsets as Draw; the size is 0 by 0 while no list is loaded.
  MarkDirty(x_ + type->xOffset, y_ + type->yOffset, type->FrameWidth(frame_),
            type->FrameHeight(frame_), type->transparent);
}
