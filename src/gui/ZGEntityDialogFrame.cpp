/*
 * Draws the border, title bar and close box of a dialog and turns presses on them into a drag or a
 * close. A shared base handles the title text, the hover state and the mouse; one derived frame
 * paints a plain coloured panel, the other tiles pictures and falls back to colours where pictures
 * are missing. Settings and pictures belong to the type object, while position, title and hover
 * belong to the frame. The frame moves nothing itself: it tells the owning box to start a drag or
 * close, and the box sets the frame's position in return. Without an owner it still draws, but
 * presses have no effect on a box.
 */
#include "gui/ZGEntityDialogFrame.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGResourceCache.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ClippedShapes.h"
#include "gui/ZGEntityDialogBox.h"

namespace {
constexpr ZGColor kCloseHoverOutline = ZGColor::FromRGBA(255, 255, 0, 255);
constexpr ZGColor kBlack = ZGColor::FromRGBA(0, 0, 0, 255);
}  // namespace

ZGEntityDialogFrameType::ZGEntityDialogFrameType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("HasTitle") && block->GetInt(value)) hasTitle = value != 0;
  if (block->FindKey("TitleHeight")) block->GetInt(titleHeight);
  // Starts from the default offset, so the member keeps its value if the key is missing or its two
  // numbers can't be read.
  int32_t offset[2] = {titleOffset.x, titleOffset.y};
  if (block->FindKey("TitleOffset") && block->GetInts(offset, 2))
    titleOffset = {offset[0], offset[1]};
  if (block->FindKey("TitleTextEnt")) ReadEntityRef(*block, registry, titleTextRef);
}

// The title text may be null when its reference does not resolve, so its uses test for that. Load
// is called through the type, which lets the picture frame's type open its images here.
ZGEntityDialogFrame::ZGEntityDialogFrame(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  ZGEntityDialogFrameType* t = FrameType();
  if (t && t->GetRegistry())
    titleText_ = t->GetRegistry()->Create<ZGEntity2DGUIElement>(t->titleTextRef, kKindElement);
  if (t) t->Load(false);
}

ZGEntityDialogFrame::~ZGEntityDialogFrame() = default;

ZGEntityDialogFrameType* ZGEntityDialogFrame::FrameType() const {
  return dynamic_cast<ZGEntityDialogFrameType*>(GetType());
}

void ZGEntityDialogFrame::SetPosition(ZGPoint point) {
  ZGEntity2DGUIElement::SetPosition(point);
  ZGEntityDialogFrameType* type = FrameType();
  if (titleText_ && type)
    titleText_->SetPosition({point.x + type->titleOffset.x, point.y + type->titleOffset.y});
}

// Goes through SetPosition so that the title text moves along with the frame.
void ZGEntityDialogFrame::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  SetPosition({x, y});
  SetSize(width, height);
}

// The box marks an area that joins its own rectangle with the frame's, so an owned frame leaves
// the marking to it.
void ZGEntityDialogFrame::Invalidate() {
  if (owner_)
    owner_->Invalidate();
  else
    MarkDirty(x_, y_, width_ + 1, height_ + 1);
}

ZGPoint ZGEntityDialogFrame::GetClientOffset() const {
  ZGEntityDialogFrameType* type = FrameType();
  return {1, type ? type->titleHeight : 12};
}

// A square with sides of titleHeight - 3 at the right end of the title bar. For a frame at (100,
// 50), 200 wide with a title height of 16, it runs from 283 to 296 across and from 53 to 66 down.
ZGRect ZGEntityDialogFrame::CloseBoxRect() const {
  ZGEntityDialogFrameType* type = FrameType();
  const int32_t th = type ? type->titleHeight : 12;
  return {x_ + width_ - th - 1, x_ + width_ - 4, y_ + 3, y_ + th};
}

// Repaints even when the title is unchanged, so a caller that sets it on every Think should first
// compare, as the box's countdown does.
void ZGEntityDialogFrame::SetTitle(const std::string& title) {
  title_ = title;
  if (titleText_) {
    titleText_->SetUInt(kPropJustify, kJustifyLeft);
    titleText_->SetString(kPropText, title);
  }
  Invalidate();
}

int ZGEntityDialogFrame::Think(float elapsed) {
  if (titleText_) titleText_->Think(elapsed);
  ZGEntityDialogFrameType* type = FrameType();
  const ZGPoint mouse = Services().MousePosition();
  const ZGRect box = CloseBoxRect();
  const bool hover = type && type->hasTitle && type->sysClose && box.left < mouse.x &&
                     mouse.x < box.right && box.top < mouse.y && mouse.y < box.bottom;
  if (hover != closeHover_) {
    closeHover_ = hover;
    // The hover outline starts one pixel left of and above the close box, so the marked area is a
    // pixel wider on each side: a 13 by 13 box marks 15 by 15. Without this margin, parts of the
    // outline could remain after the mouse leaves.
    MarkDirty(box.left - 1, box.top - 1, box.Width() + 2, box.Height() + 2);
  }
  return ZGEntity2DGUIElement::Think(elapsed);
}

int ZGEntityDialogFrame::MouseUp(ZGPoint, int32_t) {
  if (owner_) owner_->StopDrag();
  return 0;
}

// A frame without a title takes no press, so it can be neither dragged nor closed from here.
int ZGEntityDialogFrame::MouseDown(ZGPoint p, int32_t) {
  ZGEntityDialogFrameType* type = FrameType();
  if (!type || !type->hasTitle) return 0;
  const ZGRect box = CloseBoxRect();
  // Tested before the title bar, because the close box lies inside that strip and a press on it
  // would otherwise start a drag.
  if (type->sysClose && owner_ && box.left < p.x && p.x < box.right && box.top < p.y &&
      p.y < box.bottom) {
    owner_->Close(kDialogClosed);
    return 1;
  }
  if (x_ < p.x && p.x < x_ + width_ && y_ < p.y && p.y < y_ + type->titleHeight) {
    if (owner_) {
      ZGPoint at;
      owner_->GetPosition(at);
      // The grab point is relative to the box. With the box at (100, 50) and a press at (130, 60)
      // it is (30, 10); when the mouse reaches (150, 70), the box's Think subtracts it again and
      // moves the box to (120, 60).
      owner_->StartDrag({p.x - at.x, p.y - at.y});
    }
    return 1;
  }
  return 0;
}

// Paints from back to front: bar, close box, hover outline, title text. The caller passes
// barFilled as false when it has already drawn a title picture, which the fill would cover.
void ZGEntityDialogFrame::DrawTitleBar(bool barFilled, ZGColor closeFace) {
  ZGEntityDialogFrameType* type = FrameType();
  ZGScreen2D* screen = Screen();
  if (!type || !screen || !type->hasTitle) return;
  if (barFilled)
    screen->FillRect({x_ + 2, x_ + width_ - 2, y_ + 2, y_ + 2 + type->titleHeight}, type->shadow);
  if (type->sysClose) {
    const ZGRect box = CloseBoxRect();
    // The two edge colours go in the opposite order to the one the frame's own panel uses.
    ClippedPanel(*screen, box, closeFace, type->shadow, type->highlight);
    // A small cross marks the box.
    const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Half the shorter side less a margin of 2, and at least 1 so that a tiny box still gets a
    // mark. A 13 by 13 box gives 6 - 2 = 4, a cross 9 pixels wide.
    const int32_t r = std::max(1, std::min(box.Width(), box.Height()) / 2 - 2);
    // Point by point through fills, which keep to the dirty parts: a line would draw its
    // cross over whatever lies above the dialog outside them.
    for (int32_t d = -r; d <= r; ++d) {
      screen->FillRect({cx + d, cx + d + 1, cy + d, cy + d + 1}, type->highlight);
      screen->FillRect({cx + d, cx + d + 1, cy - d, cy - d + 1}, type->highlight);
    }
    if (closeHover_)
      ClippedOutline(*screen, {box.left - 1, box.right - 1, box.top - 1, box.bottom - 1},
                     kCloseHoverOutline);
  }
  if (titleText_) {
    // Copied at each draw, so the text follows a change of the frame's alpha.
    titleText_->SetAlpha(alpha_);
    titleText_->Draw();
  }
}

// ---------------------------------------------------------------- vector frame

ZGEntityVectorFrameType::ZGEntityVectorFrameType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntityDialogFrameType(block, registry) {
  // Set ahead of the null test, so a type made without a block has this face colour too.
  face = ZGColor::FromRGBA(0, 70, 114, 224);
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("Face")) block->GetColor(face);
  if (block->FindKey("Highlight")) block->GetColor(highlight);
  if (block->FindKey("Shadow")) block->GetColor(shadow);
  if (block->FindKey("SysClose") && block->GetInt(value)) sysClose = value != 0;
}

ZGEntityBase* ZGEntityVectorFrameType::CreateEntity() {
  return new ZGEntityVectorFrame(this);
}

ZGPoint ZGEntityVectorFrame::GetClientOffset() const {
  ZGEntityDialogFrameType* type = FrameType();
  return {10, (type ? type->titleHeight : 12) + 8};
}

// Covers the space above the content, as GetClientOffset gives it, and 12 more. A title height of
// 12 puts the content at 20 and returns 32.
int32_t ZGEntityVectorFrame::GetExtraHeight() const {
  ZGEntityDialogFrameType* type = FrameType();
  return (type ? type->titleHeight : 12) + 20;
}

int ZGEntityVectorFrame::Draw() {
  ZGEntityDialogFrameType* type = FrameType();
  ZGScreen2D* screen = Screen();
  // A frame that is hidden or can't draw still returns 1, the same as after drawing.
  if (!type || !screen || !visible_) return 1;
  ClippedPanel(*screen, {x_, x_ + width_, y_, y_ + height_}, type->face, type->highlight,
               type->shadow);
  DrawTitleBar(true, type->face);
  return 1;
}

// ---------------------------------------------------------------- image frame

ZGEntityImageFrameType::ZGEntityImageFrameType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntityDialogFrameType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("Highlight")) block->GetColor(highlight);
  if (block->FindKey("Shadow")) block->GetColor(shadow);
  if (block->FindKey("Face")) block->GetColor(face);
  if (block->FindKey("SysClose") && block->GetInt(value)) sysClose = value != 0;
  // The position of a key here is the index of its image name and cache entry, and Handle, Width
  // and Height use a Piece as that same index. The order must therefore match the Piece values.
  static const char* const kKeys[kPieceCount] = {
      "BackgroundImg",  "TitleImg", "TopLeftImg", "TopRightImg", "BottomLeftImg",
      "BottomRightImg", "TopImg",   "LeftImg",    "RightImg",    "BottomImg"};
  for (int i = 0; i < kPieceCount; ++i)
    if (block->FindKey(kKeys[i])) block->GetString(images[i]);
}

ZGEntityImageFrameType::~ZGEntityImageFrameType() {
  // Gives the pictures back to the cache. Named with its class because a virtual call in a
  // destructor would not reach a further derived override anyway.
  ZGEntityImageFrameType::Unload();
}

ZGEntityBase* ZGEntityImageFrameType::CreateEntity() {
  return new ZGEntityImageFrame(this);
}

// Fills just the slots that are null and have a name, so an entry already held is not opened over
// and lost. A slot that stays null makes Draw use its colour fallback.
int ZGEntityImageFrameType::Load(bool reload) {
  if (!BeginPictureLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  if (ZGResourceCache* cache = Services().Cache())
    for (int i = 0; i < kPieceCount; ++i)
      if (!entries_[i] && !images[i].empty()) entries_[i] = cache->OpenImage(images[i], 0);
  SetLoadedFlag(true);
  return 1;
}

void ZGEntityImageFrameType::Unload() {
  ZGResourceCache* cache = Services().Cache();
  // The loop variable is a reference to the pointer, so the slot itself is cleared. That keeps a
  // second Unload from releasing the entry twice and lets Load open it again.
  for (ZGImageEntry*& entry : entries_) {
    if (entry && cache) cache->ReleaseImage(entry);
    entry = nullptr;
  }
  SetLoadedFlag(false);
}

// A piece without an entry answers kNoImage here and 0 for its width and height, so Draw can ask
// about any piece without testing for null.
ZGImageHandle ZGEntityImageFrameType::Handle(Piece piece) const {
  return entries_[piece] ? entries_[piece]->handle : kNoImage;
}
int32_t ZGEntityImageFrameType::Width(Piece piece) const {
  return entries_[piece] ? entries_[piece]->width : 0;
}
int32_t ZGEntityImageFrameType::Height(Piece piece) const {
  return entries_[piece] ? entries_[piece]->height : 0;
}

ZGEntityImageFrame::ZGEntityImageFrame(ZGEntityBaseType* type) : ZGEntityDialogFrame(type) {}

ZGPoint ZGEntityImageFrame::GetClientOffset() const {
  ZGEntityDialogFrameType* type = FrameType();
  return {10, (type ? type->titleHeight : 12) + 8};
}

int32_t ZGEntityImageFrame::GetExtraHeight() const {
  ZGEntityDialogFrameType* type = FrameType();
  return (type ? type->titleHeight : 12) + 20;
}

// Draws the whole frame, and if a picture fails, reloads the type's pictures and draws once more.
// A second failure is left for the next Draw, so one call can't loop.
int ZGEntityImageFrame::Draw() {
  using T = ZGEntityImageFrameType;
  auto* type = dynamic_cast<T*>(GetType());
  ZGScreen2D* screen = Screen();
  if (!type || !screen || !visible_) return 1;
  type->EnsureLoaded();
  bool failed = false;
  auto tile = [&](T::Piece piece, int32_t x, int32_t y, int32_t w, int32_t h, bool key) {
    // Nothing to tile is not a failure: a frame 40 wide with corners of 24 leaves -8 between them,
    // and must not cause a reload.
    if (w <= 0 || h <= 0) return;
    if (!screen->TileImage(type->Handle(piece), x, y, w, h, key)) failed = true;
  };
  // Handles are looked up again on each run, so the second run uses those the reload brought in.
  // The failure flag is cleared first for the same reason.
  auto drawAll = [&] {
    failed = false;
    if (type->Handle(T::kBackground) != kNoImage)
      tile(T::kBackground, x_ + 1, y_ + 1, width_ - 2, height_ - 2, false);
    else
      ClippedPanel(*screen, {x_, x_ + width_, y_, y_ + height_}, type->face, type->highlight,
                   type->shadow);
    // Comes before the edges and corners, which are drawn over the ends of the title bar.
    if (type->hasTitle) {
      if (type->Handle(T::kTitle) != kNoImage)
        tile(T::kTitle, x_ + 1, y_ + 1, width_ - 2, type->titleHeight, false);
      DrawTitleBar(type->Handle(T::kTitle) == kNoImage, kBlack);
    }
    // The picture border needs all four corners. If one is missing, the edge pictures are skipped
    // as well and a plain one-pixel border is drawn.
    const bool corners =
        type->Handle(T::kTopLeft) != kNoImage && type->Handle(T::kTopRight) != kNoImage &&
        type->Handle(T::kBottomLeft) != kNoImage && type->Handle(T::kBottomRight) != kNoImage;
    // The last column and row inside the frame: x 100 and width 200 give 299. The fills below add
    // 1 because their right and bottom edges are exclusive.
    const int32_t r = x_ + width_ - 1, b = y_ + height_ - 1;
    if (!corners) {
      ClippedOutline(*screen, {x_, r, y_, b}, type->highlight);
      // Drawn after the outline, so the bottom and right sides change from highlight to shadow.
      screen->FillRect({x_, r + 1, b, b + 1}, type->shadow);
      screen->FillRect({r, r + 1, y_, b + 1}, type->shadow);
      return;
    }
    // Each edge fills the gap between its two corners, which may differ in size: width 200 with
    // top corners of 24 and 30 leaves 146 for the top edge, starting 24 in.
    const int32_t tlw = type->Width(T::kTopLeft), tlh = type->Height(T::kTopLeft);
    const int32_t trw = type->Width(T::kTopRight), trh = type->Height(T::kTopRight);
    const int32_t blw = type->Width(T::kBottomLeft), blh = type->Height(T::kBottomLeft);
    const int32_t brw = type->Width(T::kBottomRight), brh = type->Height(T::kBottomRight);
    if (type->Handle(T::kTop) != kNoImage)
      tile(T::kTop, x_ + tlw, y_, width_ - tlw - trw, type->Height(T::kTop), true);
    if (type->Handle(T::kBottom) != kNoImage)
      tile(T::kBottom, x_ + blw, y_ + height_ - type->Height(T::kBottom), width_ - blw - brw,
           type->Height(T::kBottom), true);
    if (type->Handle(T::kLeft) != kNoImage)
      tile(T::kLeft, x_, y_ + tlh, type->Width(T::kLeft), height_ - tlh - blh, true);
    if (type->Handle(T::kRight) != kNoImage)
      tile(T::kRight, x_ + width_ - type->Width(T::kRight), y_ + trh, type->Width(T::kRight),
           height_ - trh - brh, true);
    if (!screen->BlitImage(type->Handle(T::kTopLeft), x_, y_, 0, 0, -1, -1, true)) failed = true;
    if (!screen->BlitImage(type->Handle(T::kTopRight), x_ + width_ - trw, y_, 0, 0, -1, -1, true))
      failed = true;
    if (!screen->BlitImage(type->Handle(T::kBottomLeft), x_, y_ + height_ - blh, 0, 0, -1, -1,
                           true))
      failed = true;
    if (!screen->BlitImage(type->Handle(T::kBottomRight), x_ + width_ - brw, y_ + height_ - brh, 0,
                           0, -1, -1, true))
      failed = true;
  };
  drawAll();
  if (failed) {
    type->Load(true);
    Invalidate();
    drawAll();
  }
  return 1;
}
